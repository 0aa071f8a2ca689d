"""The advert objects of the first scene: the advert manager, which survives every later scene load,
and the start-up that creates the adverts once per run with the game's unit identifiers."""

# Made-up identifiers in the shape the networks hand out; the simulated networks accept any text.
BANNER_ID = "nimbo-app-7305129846021753/4417302958"
INTERSTITIAL_ID = "nimbo-app-7305129846021753/8160394527"
REWARDED_ID = "nimbo-app-7305129846021753/2693518074"
QUILL_GAME_ID = "3815046"


def add_ads(scene):
    """Adds the advert manager and the advert start-up at the end of the scene's root objects."""
    scene["objects"] += [
        {"name": "AdsManager", "components": [{"type": "AdsManager"}]},
        {"name": "AdStartup", "components": [{
            "type": "adInitialize",
            "BannerId": BANNER_ID,
            "InterstitialId": INTERSTITIAL_ID,
            "quillid": QUILL_GAME_ID,
            "nimboRewardedVideo": REWARDED_ID,
        }]},
    ]
