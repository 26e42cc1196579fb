#include "engine/platform/application.h"

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using testsupport::TempFolder;

// Sets or clears an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  // A null value removes the variable, while an empty string sets it to empty; the language tests
  // need both. The old value is copied because setenv may invalidate the pointer getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  // Empty when the variable didn't exist, so the destructor removes it again instead of leaving it
  // set to an empty string.
  std::optional<std::string> old_;
};

TEST(ApplicationDataPath, DefaultFollowsXdgDataHomeThenHomeAndIsCreated) {
  TempFolder temp;
  Application::SetPersistentDataPath({});
  {
    // The temporary path dies at the end of this statement; that works because setenv copies the
    // string.
    ScopedEnv xdg("XDG_DATA_HOME", (temp.Path() / "xdg").c_str());
    auto path = Application::PersistentDataPath();
    EXPECT_EQ(path, temp.Path() / "xdg" / "ossuary");
    EXPECT_TRUE(std::filesystem::is_directory(path));
  }
  {
    // A relative XDG_DATA_HOME is ignored, as the base-directory rules ask.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/folder");
    ScopedEnv home("HOME", (temp.Path() / "home").c_str());
    auto path = Application::PersistentDataPath();
    EXPECT_EQ(path, temp.Path() / "home" / ".local" / "share" / "ossuary");
    EXPECT_TRUE(std::filesystem::is_directory(path));
  }
}

TEST(ApplicationDataPath, OverrideWinsAndEmptyRestoresDefault) {
  TempFolder temp;
  ScopedEnv xdg("XDG_DATA_HOME", (temp.Path() / "xdg").c_str());
  // The override is used as given, with no application folder appended, and the nested folder must
  // exist after the path is asked for.
  Application::SetPersistentDataPath(temp.Path() / "run" / "data");
  EXPECT_EQ(Application::PersistentDataPath(), temp.Path() / "run" / "data");
  EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "run" / "data"));
  Application::SetPersistentDataPath({});
  EXPECT_EQ(Application::PersistentDataPath(), temp.Path() / "xdg" / "ossuary");
}

TEST(ApplicationIdentifier, DefaultsAndRefusesEmpty) {
  EXPECT_EQ(Application::Identifier(), "com.ossuary.game");
  Application::SetIdentifier("com.example.test");
  EXPECT_EQ(Application::Identifier(), "com.example.test");
  // Capture starts after the accepted change, so the one warning counted below belongs to the
  // refused empty name.
  LogCapture log;
  Application::SetIdentifier("");
  EXPECT_EQ(Application::Identifier(), "com.example.test");
  EXPECT_EQ(log.Count(LogLevel::Warning, "identifier"), 1);
  // Puts the default back, since the identifier outlives this test and its first line expects that
  // value.
  Application::SetIdentifier("com.ossuary.game");
}

TEST(ApplicationLanguage, LocaleNamesMapToLanguages) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // Encoding and @ suffixes don't affect the result, and neither does letter case (FR_ca). Chinese
  // needs a region or script to pick between its two forms: zh_SG is simplified, zh_HK
  // traditional, and bare zh falls back to English like an unknown code.
  const std::vector<Case> cases{
      {"en_US.UTF-8", "English"},
      {"fr_FR.UTF-8", "French"},
      {"de_DE", "German"},
      {"es_MX.UTF-8", "Spanish"},
      {"pt_BR.UTF-8", "Portuguese"},
      {"ja_JP.UTF-8", "Japanese"},
      {"ko_KR.EUC-KR", "Korean"},
      {"ru_RU.UTF-8", "Russian"},
      {"it_IT@euro", "Italian"},
      {"tr_TR", "Turkish"},
      {"ar_EG.UTF-8", "Arabic"},
      {"id_ID", "Indonesian"},
      {"th_TH.UTF-8", "Thai"},
      {"vi_VN", "Vietnamese"},
      {"hi_IN", "Hindi"},
      {"pl_PL.UTF-8", "Polish"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh-Hant", "ChineseTraditional"},
      {"zh", "English"},
      {"zh.UTF-8", "English"},
      {"zh-Hans", "ChineseSimplified"},
      {"FR_ca", "French"},
      {"C", "English"},
      {"POSIX", "English"},
      {"C.UTF-8", "English"},
      {"xx_YY", "English"},
      {"", "English"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.language) << "locale \"" << c.locale << "\"";
  }
}

TEST(ApplicationLanguage, LcAllThenLcMessagesThenLang) {
  {
    // Three different languages, so the answer shows which variable was used.
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
    ScopedEnv lang("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(Application::SystemLanguage(), "German");
  }
  {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
    ScopedEnv lang("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(Application::SystemLanguage(), "French");
  }
  {
    // An empty variable counts as unset.
    ScopedEnv all("LC_ALL", "");
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(Application::SystemLanguage(), "Japanese");
  }
  {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", nullptr);
    EXPECT_EQ(Application::SystemLanguage(), "English");
  }
}

TEST(ApplicationOpenUrl, OnlyHttpAndHttpsReachTheOpener) {
  std::vector<std::string> opened;
  // The opener holds a reference to a local, so it has to be replaced before the test returns, as
  // the last line does.
  Application::SetUrlOpener([&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  const std::vector<Case> cases{
      {"https://ossuary.example/store", true},
      {"http://ossuary.example/privacy?lang=fr", true},
      {"HTTPS://ossuary.example/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://ossuary.example/file", false},
      {"mailto:someone@ossuary.example", false},
      {"ossuary.example/no-scheme", false},
      {"https:ossuary.example", false},
      {"https:///path-only", false},
      {"https://", false},
      {"https://ossuary.example/a b", false},
      {"https://ossuary.example/\n--flag", false},
      {"", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
    if (c.opens) {
      EXPECT_EQ(opened, std::vector<std::string>{c.url});
      EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.url;
    } else {
      EXPECT_TRUE(opened.empty()) << c.url;
      EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), 1) << c.url;
    }
  }
  Application::SetUrlOpener({});
}

// The default opener runs whatever "xdg-open" is first on PATH: a stand-in records the arguments
// of each start. Hostile addresses never reach it; the ones that pass arrive unchanged as one
// argument, with no shell in between that could run what they hold.
TEST(ApplicationOpenUrl, TheSystemHandlerGetsOnlyCheckedAddressesAsOneArgumentWithoutAShell) {
  TempFolder temp;
  auto opener = temp.Path() / "xdg-open";
  {
    // The record holds the argument count on one line, then each argument ended by a NUL, so
    // arguments stay distinct whatever they contain. $$ gives each start its own file name, and
    // the rename from .tmp means the polling loop takes only finished records. The inner block
    // closes the stream before the script is run.
    std::ofstream script(opener);
    script << "#!/bin/sh\nrecord=\"$(dirname \"$0\")/opened.$$\"\n"
           << "{ printf '%s\\n' \"$#\"; printf '%s\\0' \"$@\"; } > \"$record.tmp\" && mv \"$record.tmp\" "
              "\"$record\"\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // The stand-in comes first; the rest of PATH gives its shell the tools it uses.
  const char* systemPath = std::getenv("PATH");
  auto searchPath = temp.Path().string() + ":" + (systemPath ? systemPath : "");
  ScopedEnv path("PATH", searchPath.c_str());
  Application::SetUrlOpener({});

  // A shell that saw this would create the file "pwned" in the scratch folder.
  const std::string pwned = (temp.Path() / "pwned").string();
  struct Case {
    std::string url;
    bool opens;
  };
  // The third address is accepted although it holds $( ), ; and &, with $IFS where a shell would
  // see a space, so a shell in between would run touch. The refused ones bring quotes, braces,
  // backticks, line breaks and a leading dash.
  const Case cases[] = {
      {"https://ossuary.example/store", true},
      {"http://ossuary.example/privacy?lang=fr&x=1#terms", true},
      {"https://ossuary.example/?q=$(touch$IFS" + pwned + ");touch$IFS" + pwned + "&it's=a", true},
      {"https://ossuary.example/a;b=c", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(document.cookie)", false},
      {"https://ossuary.example/a b", false},
      {"https://ossuary.example/\"$(touch " + pwned + ")\"", false},
      {"https://ossuary.example/${IFS}", false},
      {"https://ossuary.example/`touch " + pwned + "`", false},
      {"https://ossuary.example/\n--new-window", false},
      {"https://ossuary.example/\r\n[info] forged line", false},
      {"-https://ossuary.example/", false},
      {"--help", false},
      {"", false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(c.url), c.opens);
    if (c.opens) {
      expected.push_back(c.url);
      EXPECT_EQ(log.Count(LogLevel::Warning), 0);
      continue;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), 1);
    // A refused address may hold line breaks, as in the forged line case; the log must not repeat
    // them raw, or one address could pass for several log lines.
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find_first_of("\r\n"), std::string::npos);
  }

  // Every start leaves one record; wait for the ones that were started.
  std::vector<std::filesystem::path> records;
  // A start may finish after OpenURL has returned, so this polls for up to 500 x 10 ms = 5 s of
  // sleep and stops once the four expected records are there. The list is rebuilt each time
  // because the folder is read afresh.
  for (int i = 0; i < 500 && records.size() < expected.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    records.clear();
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
      if (entry.path().filename().string().starts_with("opened.") && entry.path().extension() != ".tmp")
        records.push_back(entry.path());
  }
  std::vector<std::string> received;
  for (const auto& record : records) {
    std::ifstream in(record);
    std::string count;
    std::getline(in, count);
    EXPECT_EQ(count, "1") << "arguments of one start";
    std::string argument;
    while (std::getline(in, argument, '\0')) received.push_back(argument);
  }
  // Directory order says nothing about start order, so both lists are sorted; comparing them whole
  // catches missing, extra and altered addresses.
  std::sort(received.begin(), received.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(received, expected);
  EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST(ApplicationOpenUrl, MissingOpenerProgramIsReported) {
  TempFolder temp;
  // PATH holds just the scratch folder, with no xdg-open in it. The address itself is acceptable,
  // so the failure comes from the start and is logged as an error, not as a refusal warning.
  ScopedEnv path("PATH", temp.Path().c_str());
  Application::SetUrlOpener({});
  LogCapture log;
  EXPECT_FALSE(Application::OpenURL("https://ossuary.example/"));
  EXPECT_EQ(log.Count(LogLevel::Error, "xdg-open"), 1);
}

// Every listener hears each change of focus or pause once, in registration order; repeating the
// current state says nothing, and a removed listener hears nothing more.
TEST(ApplicationFocus, ListenersHearEachChangeOnceInOrder) {
  // The events expected below follow only from this starting state; a test that left focus off
  // would break them.
  ASSERT_TRUE(Application::HasFocus());
  ASSERT_FALSE(Application::IsPaused());
  std::vector<std::string> heard;
  const auto first =
      Application::focusChanged().Add([&](bool focus) { heard.push_back(fmt::format("a:{}", focus)); });
  const auto second =
      Application::focusChanged().Add([&](bool focus) { heard.push_back(fmt::format("b:{}", focus)); });
  const auto paused =
      Application::pauseChanged().Add([&](bool pause) { heard.push_back(fmt::format("pause:{}", pause)); });

  Application::SetFocus(true);    // already focused
  Application::SetPaused(false);  // already running
  EXPECT_TRUE(heard.empty());
  Application::SetFocus(false);
  Application::SetFocus(false);
  Application::SetPaused(true);
  EXPECT_FALSE(Application::HasFocus());
  EXPECT_TRUE(Application::IsPaused());
  Application::SetPaused(false);
  Application::focusChanged().Remove(first);
  Application::SetFocus(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:false", "b:false", "pause:true", "pause:false", "b:true"}));
  EXPECT_TRUE(Application::HasFocus());

  // The listeners refer to heard, a local, so they must be gone before it is destroyed. Focus and
  // pause are already back at their starting values.
  Application::focusChanged().Remove(second);
  Application::pauseChanged().Remove(paused);
}

}  // namespace
}  // namespace engine
