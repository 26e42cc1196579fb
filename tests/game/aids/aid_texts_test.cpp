// Every kind, sound and side the feed reports has a text key of the aids, and the English caption
// reads as a player expects.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/aids/aid_texts.h"
#include "sdk/localization/csv_localization.h"

namespace game {
namespace {

TEST(AidTexts, EveryReportedValueHasOneOfTheListedKeysAndTheEnglishCaptionReads) {
  const std::set<std::string_view> listed(AidTexts::kAll.begin(), AidTexts::kAll.end());
  std::set<std::string_view> used{AidTexts::kCaption};
  for (EnemyKind kind : {EnemyKind::Skeleton, EnemyKind::MagicSkeleton, EnemyKind::Spider})
    used.insert(AidTexts::KindKey(kind));
  for (EnemySound sound : {EnemySound::Strike, EnemySound::Shot, EnemySound::Spit, EnemySound::Death})
    used.insert(AidTexts::SoundKey(sound));
  for (Side side : {Side::Ahead, Side::Right, Side::Behind, Side::Left}) used.insert(AidTexts::SideKey(side));
  EXPECT_EQ(used, listed) << "each value its own key, and no key unused";

  sdk::localization::CsvLocalization texts;
  ASSERT_TRUE(texts.LoadTable("Localization"));
  EXPECT_EQ(
      texts.Text(AidTexts::kCaption, texts.Get(AidTexts::KindKey(EnemyKind::Skeleton)),
                 texts.Get(AidTexts::SoundKey(EnemySound::Strike)), texts.Get(AidTexts::SideKey(Side::Left))),
      "Skeleton (strike), left");
}

}  // namespace
}  // namespace game
