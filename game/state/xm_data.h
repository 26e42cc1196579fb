/*
 * Declares two independent state records and the enumerations their fields use, then one global
 * object of each. Nothing guards or announces a write, so a reader sees whatever was stored last.
 * The aliases near the end bring some nested enumerations into the namespace, and the name
 * functions turn their values into text. Assigning a fresh value to XM_Data leaves GameData as it
 * was.
 */
#pragma once
// The process-wide game state: XM_Data and GameData, plain values with fixed defaults that every
// part of the game reads and writes directly (main thread only). `XM_Data = {}` restores defaults.
#include <string>
#include <string_view>

namespace game {

struct XM_DataState {
  // A new arena needs three edits: the enumerator here, a case in MyMapName and an entry in the
  // list of MyMapOfScene. Without the last, its scene reads as None.
  enum class MyMap { None = 0, MazeWall = 1, Bridge = 2, Center = 3, Cemetery = 4 };
  // The skeleton's weapon and armour set.
  enum class SkeletonType {
    // Zero stands for no look. The looks must stay consecutive from 1, because
    // OnRandomSkeletonType casts a number plus one straight to this type.
    Skeleton_None = 0,
    Skeleton_Dagger = 1,
    Skeleton_Spear = 2,
    Skeleton_Dagger_WoodenShield = 3,
    Skeleton_Dagger_BronzeShield = 4,
    Skeleton_Spear_WoodenShield = 5,
    Skeleton_Spear_BronzeShield = 6,
    Skeleton_Dagger_BronzeShield_Helmet = 7,
    Skeleton_Spear_BronzeShield_Helmet = 8,
  };

  int isFirstTimePlay = 0;
  int Analytics_Fennick_LevelMode_Num = 0;
  int enableCount = 0;
  int CoinCount = 0;
  int CurrentLevelCount = 0;
  float LookSensitivity = 0.5f;
  float LookSmooth = 0.5f;
  int hasClickReviewBtn = 0;
  int canShowReviewPanel = 0;
  int hasShowReviewPanel = 0;
  int hasClickShareBtn = 0;
  int hasClickPellucid = 0;
  int hasClickTamberlo = 0;
  int hasClickCorvina3D = 0;
  int hasShowGuideUI = 0;
  int show_Interstitial_Other_ID = 1;
  int show_Interstitial_GameOver_ID = 1;
  int has_Change_Data = 0;
  int has_Deagle_Count = 0;
  int has_AK47_Count = 0;
  int has_M4A1_Count = 0;
  int has_MAC10_Count = 0;
  int has_P90_Count = 0;
  int has_AUG_Count = 0;
  int has_M95_Count = 0;
  // Starts at 1, unlike the weapon and bullet counts around it, so restoring the defaults leaves 1
  // here and not 0.
  int RadarNum = 1;
  int has_DeagelBullet_Count = 0;
  int has_AK47Bullet_Count = 0;
  int has_M4A1Bullet_Count = 0;
  int has_MAC10Bullet_Count = 0;
  int has_P90Bullet_Count = 0;
  int has_AUGBullet_Count = 0;
  int has_M95Bullet_Count = 0;
  int TotalScore = 0;
  int TotalNumberOfHeadshot = 0;
  int TotalNumberOfKillEnemies = 0;
  int TotalNumberOfDie = 0;
  int TotalNumberOfKillSpider = 0;
  int SuccessPostHeadshotNum_10 = 0;
  int SuccessPostHeadshotNum_20 = 0;
  int SuccessPostHeadshotNum_30 = 0;
  int SuccessPostHeadshotNum_40 = 0;
  int SuccessPostHeadshotNum_50 = 0;
  int FirstBlood = 0;
  int FirstHeadshot = 0;
  int ItsSoEasy = 0;
  int SuccessPostAddWeapon = 0;
  int SuccessPostAddBullet = 0;
  bool hasLoginGoogleplayGames = false;
  bool isSniperGunNow_b = false;
  bool isInZoomView = false;
  // Defaults to a real arena, so code that reads it before any choice is made does not get None.
  MyMap CurrentSelectedMap = MyMap::MazeWall;
  // Stays Skeleton_None until something writes it, for example OnRandomSkeletonType.
  SkeletonType CurrentSkeletonType = SkeletonType::Skeleton_None;
  int hasClickRateBtn_3_2 = 0;
  int PassLevelTime = 0;
  bool shouldShowRateUI = false;
  bool hasShowLogoUI = false;
  bool isPlayerDie = false;
  bool isPlayerReborn = false;
  bool hasFirstBlood = false;
  // Restoring the defaults empties these strings too, so a string_view taken from one of them must
  // not be kept across the reset.
  std::string currentSceneName;
  std::string currentUIName;
  std::string lastEventName;
  bool shouldShowMyAds = false;

  // Sets CurrentSkeletonType to a uniformly drawn look, never Skeleton_None.
  static void OnRandomSkeletonType();
};

struct GameDataState {
  // A different type from XM_DataState::SkeletonType. The unqualified name SkeletonType in this
  // namespace means the other one, so this one has to be written with its struct.
  enum class SkeletonType { Normal = 0, Fresh = 1, Dark = 2, Mage = 3 };
  enum class Language { NotSet = 0, ChineseSimplified = 1, English = 2 };
  // The name is what the analytics reward event reports.
  enum class AdPlacement {
    // These values index the name table in AdPlacementName. A placement inserted in the middle
    // must go to the same position in that table, or every later placement reports its neighbour's
    // name.
    Null = 0,
    RwdGetWeaponA = 1,
    RwdGetWeaponB = 2,
    RwdGetWeaponC = 3,
    RwdGetBulletA = 4,
    RwdGetBulletB = 5,
    RwdGetBulletC = 6,
    RwdContinueGame = 7,
    RwdRandomGet3XBullet = 8,
    RwdAddFullHealth = 9,
    IntPause = 10,
    IntGameOver = 11,
    BnrHome = 12,
    BnrPause = 13,
    BnrGameOver = 14,
    RwdRemoveAds = 15,
    home_remove_ads = 16,
  };

  bool isWorld = true;
  AdPlacement CurrentBnrPlacement = AdPlacement::Null;
  AdPlacement CurrentIntPlacement = AdPlacement::Null;
  AdPlacement RwdPlacement = AdPlacement::Null;
  Language language = Language::English;
  // Holds this struct's own four-value type; OnRandomSkeletonType does not touch it.
  SkeletonType CurrentSkeletonType = SkeletonType::Normal;
  bool isThirdMap = false;
  int totalKillEnemyCount = 0;
  bool shouldGet3XBullet = false;
  bool isRwdGetBullet = false;
  int passedLevel = 11;
  int part1Map1Star = 0, part1Map2Star = 0, part1Map3Star = 0;
  int TotalKillSkeletons = 0;
  int hasReportPart1Map1Star1 = 0, hasReportPart1Map1Star2 = 0, hasReportPart1Map1Star3 = 0;
  int hasReportPart1Map2Star1 = 0, hasReportPart1Map2Star2 = 0, hasReportPart1Map2Star3 = 0;
  int hasReportPart1Map3Star1 = 0, hasReportPart1Map3Star2 = 0, hasReportPart1Map3Star3 = 0;
  int hasReportPart1A = 0, hasReportPart1B = 0, hasReportPart1C = 0;
  bool isFirstLogin = true;
};

// Being inline, each of these is a single object shared by every source file that includes the
// header.
inline XM_DataState XM_Data;
inline GameDataState GameData;

using MyMap = XM_DataState::MyMap;
using SkeletonType = XM_DataState::SkeletonType;
using AdPlacement = GameDataState::AdPlacement;

// Names as the game shows and reports them ("MazeWall", "RwdGetWeaponA", ...).
const char* MyMapName(MyMap map);
// Returns a string literal, so the caller frees nothing. A value outside the enumeration gives
// "Null".
const char* AdPlacementName(AdPlacement placement);
// The arena of that scene name ("Bridge" → Bridge); None for any other name.
MyMap MyMapOfScene(std::string_view sceneName);

}  // namespace game
