/*
 * Gives each on-screen text a compile-time name, so a misspelt constant fails to build where a
 * misspelt literal would go unnoticed until run time. The views point at string literals, which
 * live for the whole run, so they can be stored and passed on freely. A screen uses the single
 * constants, while `kAll` repeats them as a list for code that must walk the whole set. A new text
 * therefore needs its constant, its entry in `kAll` and its row in the table.
 */
#pragma once
// The keys of the localisation table ("Localization") that the game's screens show, one constant
// per text, grouped by screen. Screens set these keys on their LocalizedText components; the table
// test checks that every key here has a row. Texts with "{0}" take a number or a name.
#include <array>
#include <string_view>

namespace game::TextKeys {

// Buttons several screens share
inline constexpr std::string_view kExit = "Common.Exit";
inline constexpr std::string_view kBack = "Common.Back";
inline constexpr std::string_view kClose = "Common.Close";
inline constexpr std::string_view kOk = "Common.OK";
inline constexpr std::string_view kYes = "Common.Yes";
inline constexpr std::string_view kNo = "Common.No";
// This labels a button; the message that is sent out has its own key, kShareText.
inline constexpr std::string_view kShare = "Common.Share";
inline constexpr std::string_view kRate = "Common.Rate";

// Home screen, exit dialog and arena selection
inline constexpr std::string_view kPlay = "Home.Play";
inline constexpr std::string_view kRemoveAds = "Home.RemoveAds";
// Constants drop the screen's prefix but share one namespace, so a later "Options.Privacy" could
// not be called kPrivacy as well.
inline constexpr std::string_view kPrivacy = "Home.Privacy";
inline constexpr std::string_view kTerms = "Home.Terms";
inline constexpr std::string_view kAchievements = "Home.Achievements";
inline constexpr std::string_view kLeaderboard = "Home.Leaderboard";
// Not the same row as kQuitQuestion of the service layer, so the two can be worded differently.
inline constexpr std::string_view kExitQuestion = "Home.ExitQuestion";
inline constexpr std::string_view kSettings = "Home.Settings";
// From here to the end of the group the keys start with "Map.", so searching the table for "Home."
// does not find them.
inline constexpr std::string_view kChooseArena = "Map.Title";
inline constexpr std::string_view kMazeWall = "Map.MazeWall";
inline constexpr std::string_view kBridge = "Map.Bridge";
inline constexpr std::string_view kCenter = "Map.Center";
inline constexpr std::string_view kCemetery = "Map.Cemetery";

// In-level HUD and scope
inline constexpr std::string_view kHudLevel = "Hud.Level";
inline constexpr std::string_view kHudSkeletons = "Hud.Skeletons";
inline constexpr std::string_view kHudSpiders = "Hud.Spiders";
// The kill texts are rows separate from kHudSkeletons and kHudSpiders, although the names are
// close.
inline constexpr std::string_view kHudSkeletonKills = "Hud.SkeletonKills";
inline constexpr std::string_view kHudSpiderKills = "Hud.SpiderKills";
inline constexpr std::string_view kHudHeadshots = "Hud.Headshots";
inline constexpr std::string_view kHudAmmo = "Hud.Ammo";
inline constexpr std::string_view kHudHealth = "Hud.Health";
inline constexpr std::string_view kHudReload = "Hud.Reload";
inline constexpr std::string_view kHudNextWeapon = "Hud.NextWeapon";
inline constexpr std::string_view kHudAddAmmo = "Hud.AddAmmo";
inline constexpr std::string_view kHudLowHealth = "Hud.LowHealth";
// The scope's texts use the "Hud." prefix too. This constant lacks the kHud start of its
// neighbours, so it is easier to find by its key.
inline constexpr std::string_view kScopeShoot = "Hud.ScopeShoot";
inline constexpr std::string_view kHudScope = "Hud.Scope";
inline constexpr std::string_view kHudPause = "Hud.Pause";

// Pause screen
inline constexpr std::string_view kPaused = "Pause.Title";
inline constexpr std::string_view kResume = "Pause.Resume";
inline constexpr std::string_view kLookSensitivity = "Pause.LookSensitivity";
inline constexpr std::string_view kLookSmooth = "Pause.LookSmooth";

// Pass level, win, continue and game over
inline constexpr std::string_view kPassLevel = "Level.PassLevel";  // {0}: the level passed
// Constant and key do not match word for word here: the row is "Level.Next", not
// "Level.NextLevel". Take the string from this line when editing the table.
inline constexpr std::string_view kNextLevel = "Level.Next";
// The group spans four prefixes: "Level.", "Win.", "Continue." and "GameOver.".
inline constexpr std::string_view kWinTitle = "Win.Title";
inline constexpr std::string_view kWinMessage = "Win.Message";
inline constexpr std::string_view kContinueTitle = "Continue.Title";
inline constexpr std::string_view kContinueMessage = "Continue.Message";
inline constexpr std::string_view kRevive = "Continue.Revive";
inline constexpr std::string_view kGameOver = "GameOver.Title";

// The offer screen: weapon and ammunition views
inline constexpr std::string_view kChooseWeapons = "Offer.ChooseWeapons";
inline constexpr std::string_view kFreePicks = "Offer.FreePicks";
inline constexpr std::string_view kChooseAmmo = "Offer.ChooseAmmo";
inline constexpr std::string_view kFree = "Offer.Free";
inline constexpr std::string_view kGift = "Offer.Gift";
inline constexpr std::string_view kWatchVideo = "Offer.WatchVideo";

// Tips
inline constexpr std::string_view kGetWeapon = "Tips.GetWeapon";  // {0}: the weapon's name
inline constexpr std::string_view kAddWeapon = "Tips.AddWeapon";  // {0}: the weapon's name
// Three keys tell of a video that is not ready: this one, kVideoIsNotReady and, in the service
// layer, kVideoNotReadyNotice. Each has its own row, so rewording one leaves the others as they
// were.
inline constexpr std::string_view kVideoNotReadyTryLater = "Tips.VideoNotReadyTryLater";
inline constexpr std::string_view kVideoIsNotReady = "Tips.VideoIsNotReady";
inline constexpr std::string_view kVideoWasSkipped = "Tips.VideoWasSkipped";
inline constexpr std::string_view kVideoWasFailed = "Tips.VideoWasFailed";
inline constexpr std::string_view kNotEnoughCoins = "Tips.NotEnoughCoins";
inline constexpr std::string_view kNotEnoughDiamonds = "Tips.NotEnoughDiamonds";

// The service layer: remove-ads, privacy, review, share, loading
inline constexpr std::string_view kVideoNotReadyNotice = "Orva.VideoNotReady";
inline constexpr std::string_view kRemoveAdsOffer = "Orva.RemoveAdsOffer";
// Because the number goes in through the placeholder, each language can put it where its grammar
// wants it: with 5, a row "{0} min" reads "5 min".
inline constexpr std::string_view kMinutes = "Orva.Minutes";  // {0}: minutes
inline constexpr std::string_view kWatch = "Orva.Watch";
inline constexpr std::string_view kAdsRemoved = "Orva.AdsRemoved";
// Unlike kMinutes, this is a lead-in without a placeholder, so a translation has to read well with
// the time at its end.
inline constexpr std::string_view kTimeLeft = "Orva.TimeLeft";  // followed by "mm:ss"
inline constexpr std::string_view kPrivacyTitle = "Orva.PrivacyTitle";
inline constexpr std::string_view kPrivacyText = "Orva.PrivacyText";  // {0}: the publisher's name
inline constexpr std::string_view kAccept = "Orva.Accept";
inline constexpr std::string_view kReject = "Orva.Reject";
inline constexpr std::string_view kQuitQuestion = "Orva.QuitQuestion";
// Three keys are close in meaning: this one, kExit among the shared buttons and kLeave for the
// pause screen.
inline constexpr std::string_view kQuit = "Orva.Quit";
inline constexpr std::string_view kReviewTitle = "Orva.ReviewTitle";
inline constexpr std::string_view kReviewText = "Orva.ReviewText";
inline constexpr std::string_view kLater = "Orva.Later";
// The address is joined on outside the table, so the row holds the message alone.
inline constexpr std::string_view kShareText = "Orva.ShareText";  // followed by " " and the store address
inline constexpr std::string_view kCopiedToClipboard = "Orva.CopiedToClipboard";  // the desktop's share
inline constexpr std::string_view kLoading = "Orva.Loading";
inline constexpr std::string_view kAgeRating = "Orva.AgeRating";
inline constexpr std::string_view kAgeTipsTitle = "Orva.AgeTipsTitle";
inline constexpr std::string_view kAgeTipsText = "Orva.AgeTipsText";

// The language panel: its title and each language's own name (the same in every column)
inline constexpr std::string_view kLanguageTitle = "Language.Title";

// The window's hint line in an arena.
// The pause screen's way out and the options screen
inline constexpr std::string_view kOptions = "Common.Options";
// Its row stands with the "Pause." keys, although the constant is declared among the options.
inline constexpr std::string_view kLeave = "Pause.Leave";
inline constexpr std::string_view kMasterVolume = "Options.MasterVolume";
inline constexpr std::string_view kMusicVolume = "Options.MusicVolume";
inline constexpr std::string_view kEffectsVolume = "Options.EffectsVolume";
inline constexpr std::string_view kInvertLook = "Options.InvertLook";
inline constexpr std::string_view kFullscreen = "Options.Fullscreen";
inline constexpr std::string_view kWindowSize = "Options.WindowSize";
// On and Off are rows of their own, so a switch's state can be shown without a pair of texts for
// each option.
inline constexpr std::string_view kOn = "Options.On";
inline constexpr std::string_view kOff = "Options.Off";
// The five keys from here on start with "Options.Aid", which keeps them together in a table sorted
// by key.
inline constexpr std::string_view kAidSpotted = "Options.AidSpotted";
inline constexpr std::string_view kAidSoundCaptions = "Options.AidSoundCaptions";
inline constexpr std::string_view kAidDamageDirection = "Options.AidDamageDirection";
inline constexpr std::string_view kAidOutlines = "Options.AidOutlines";
inline constexpr std::string_view kAidHeadshot = "Options.AidHeadshot";

// The three hints are declared last but listed first in `kAll`. The array's order does not follow
// the declarations, so do not rely on an entry's position.
inline constexpr std::string_view kClientHintLooking = "Client.HintLooking";
inline constexpr std::string_view kClientHintClickToLook = "Client.HintClickToLook";
inline constexpr std::string_view kClientHintPaused = "Client.HintPaused";

// The compiler takes the length from the entries, so there is no count to keep in step. Deduction
// needs every entry to be a std::string_view; a bare string literal among them would not compile.
// Nothing in the language ties the list to the constants above: one left out still builds, but
// code walking the list never meets its key. kLanguageNamePrefix is not listed, because it is only
// the front part of a key and has to be completed with a language's name first.
inline constexpr std::array kAll{
    kClientHintLooking,
    kClientHintClickToLook,
    kClientHintPaused,
    kExit,
    kBack,
    kClose,
    kOk,
    kYes,
    kNo,
    kShare,
    kRate,
    kPlay,
    kRemoveAds,
    kPrivacy,
    kTerms,
    kAchievements,
    kLeaderboard,
    kExitQuestion,
    kSettings,
    kChooseArena,
    kMazeWall,
    kBridge,
    kCenter,
    kCemetery,
    kHudLevel,
    kHudSkeletons,
    kHudSpiders,
    kHudSkeletonKills,
    kHudSpiderKills,
    kHudHeadshots,
    kHudAmmo,
    kHudHealth,
    kHudReload,
    kHudNextWeapon,
    kHudAddAmmo,
    kHudLowHealth,
    kScopeShoot,
    kHudScope,
    kHudPause,
    kPaused,
    kResume,
    kLookSensitivity,
    kLookSmooth,
    kPassLevel,
    kNextLevel,
    kWinTitle,
    kWinMessage,
    kContinueTitle,
    kContinueMessage,
    kRevive,
    kGameOver,
    kChooseWeapons,
    kFreePicks,
    kChooseAmmo,
    kFree,
    kGift,
    kWatchVideo,
    kGetWeapon,
    kAddWeapon,
    kVideoNotReadyTryLater,
    kVideoIsNotReady,
    kVideoWasSkipped,
    kVideoWasFailed,
    kNotEnoughCoins,
    kNotEnoughDiamonds,
    kVideoNotReadyNotice,
    kRemoveAdsOffer,
    kMinutes,
    kWatch,
    kAdsRemoved,
    kTimeLeft,
    kPrivacyTitle,
    kPrivacyText,
    kAccept,
    kReject,
    kQuitQuestion,
    kQuit,
    kReviewTitle,
    kReviewText,
    kLater,
    kShareText,
    kCopiedToClipboard,
    kLoading,
    kAgeRating,
    kAgeTipsTitle,
    kAgeTipsText,
    kLanguageTitle,
    kOptions,
    kLeave,
    kMasterVolume,
    kMusicVolume,
    kEffectsVolume,
    kInvertLook,
    kFullscreen,
    kWindowSize,
    kOn,
    kOff,
    kAidSpotted,
    kAidSoundCaptions,
    kAidDamageDirection,
    kAidOutlines,
    kAidHeadshot,
};

// The key of a language's own name on the panel: "Language." + the language's name.
inline constexpr std::string_view kLanguageNamePrefix = "Language.";

}  // namespace game::TextKeys
