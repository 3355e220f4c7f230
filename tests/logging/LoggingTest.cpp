#include "logging/LogSetup.h"
#include "logging/LoggerWrapper.h"
#include "stdutil/Environment.h"
#include "stdutil/Text.h"
#include "support/Sandbox.h"

namespace Testing {
namespace {

using namespace Tessaran::Log;
using namespace Tessaran::StdUtil;
using testing::HasSubstr;

struct Logging : testing::Test {
    Logging() {
        WriteFile(config,
                  "log4cplus.rootLogger=${RootLogLevel}, file\n"
                  "log4cplus.logger.Alpha=INHERITED\n"
                  "log4cplus.logger.Custom=PERF\n"
                  "log4cplus.appender.file=log4cplus::FileAppender\n"
                  "log4cplus.appender.file.File=${WebServicesLogFilePath}/${AppName}.log\n"
                  "log4cplus.appender.file.layout=log4cplus::PatternLayout\n"
                  "log4cplus.appender.file.layout.ConversionPattern=%c %p %m;\n");
        SetEnvironmentVariableW(L"TSWS_LOGFILEDIR", folder.c_str());
    }

    std::string Written() const { return ReadFile(folder / "unit_tests.log"); }

    const fs::path config = ScratchFolder() / "config" / "test.logconfig";
    const fs::path folder = ScratchFolder() / L"J\u00F6rg \u65E5\u672C" / "Log";
};

TEST_F(Logging, SetupWritesUnderANonAsciiFolderAndReportsItself) {
    const Logger named(L"UNIT_TESTS");
    const fs::path before = ScratchFolder();
    fs::current_path(before);
    ASSERT_TRUE(SetupLogging(L"config/test.logconfig"));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(Written(),
              "UNIT_TESTS INFO Log setup using log configuration file " + config.generic_string() +
                  ";UNIT_TESTS INFO Log file is saved in folder " + WideToUtf8(folder.wstring()) +
                  ";UNIT_TESTS INFO Root log level picked up based on configuration: INFO"
                  ";UNIT_TESTS INFO Loggers and log levels: Alpha=NOTSET, Custom=PERF, UNIT_TESTS=NOTSET;");
}

TEST_F(Logging, WithoutAFileNothingHappens) {
    EXPECT_FALSE(SetupLogging(L"absent.logconfig"));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(FindLogConfigFile(L"unit_tests.exe"), (BinFolder() / "unit_tests.exe").generic_wstring());
}

TEST_F(Logging, RootLevelComesFromTheEnvironmentThenTheRegistry) {
    fs::create_directories(folder);
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\LoggingTest", L"LogLevel", REG_SZ, L"debug", 12);
    for (const auto& [variable, level] : {std::pair{L"verbose", Trace},
                                          {L"debugdev", DebugDev},
                                          {L"nonsense", Info},
                                          {L"off", Off},
                                          {L"", Debug}}) {
        SetEnvironmentVariableW(L"LEVEL", variable);
        ConfigureLogging(config, L"HKEY_CURRENT_USER\\Software\\LoggingTest", L"LEVEL",
                         {{L"WebServicesLogFilePath", folder}});
        EXPECT_EQ(Logger::GetRoot().GetLevel(), level) << variable;
    }
    EXPECT_THAT(Written(),
                HasSubstr("from registry HKEY_CURRENT_USER\\Software\\LoggingTest:LogLevel: DEBUG;"));
}

TEST_F(Logging, CustomLevelsRankAboveOffAndHaveTheirOwnOperations) {
    SetupLogging(config);
    const auto logger = std::make_shared<Logger>(L"x");
    LoggerWrapper wrapper(logger);
    const size_t before = Written().size();
    logger->SetLevel(Off);
    wrapper.LogFatal(L"held back");
    wrapper.Log(L"ignored", DebugDev);
    wrapper.LogDebugDev(L"1");
    wrapper.LogPerf(L"2");
    logger->SetLevel(Tessaran::Log::Test);
    wrapper.LogPerf(L"held back");
    wrapper.LogTest(L"3");
    EXPECT_EQ(Written().substr(before), "x DEBUGDEV 1;x PERF 2;x TEST 3;");
    EXPECT_STREQ(Logger::LogLevelToString(static_cast<LogLevel>(12345)), L"INFO");
    EXPECT_FALSE(LoggerWrapper(nullptr).IsEnabled(Fatal));
}

TEST_F(Logging, NoTextEndsTheLog) {
    SetupLogging(config);
    const size_t before = Written().size();
    // Long enough, and offset by one, for the file's buffer to end inside a pair.
    std::wstring pairs;
    for (int i = 0; i < 20'000; ++i) pairs += i == 10'000 ? L"-" : L"\xD83D\xDE00";
    const Logger logger(L"x");
    for (const wchar_t* text : {pairs.c_str(), L"\xD83D", L"\xDE00\xD83D\xD83D\xDE00", {}, L"end"}) {
        logger.LogError(text);
    }
    EXPECT_TRUE(Written().substr(before) ==
                "x ERROR " + WideToUtf8(pairs) +
                    ";x ERROR \uFFFD;x ERROR \uFFFD\uFFFD\U0001F600;x ERROR ;x ERROR end;");
}

TEST_F(Logging, NoTextEndsALogInsideOtherAppenders) {
    WriteFile(config,
              "log4cplus.rootLogger=ERROR, outer\n"
              "log4cplus.appender.outer=log4cplus::AsyncAppender\n"
              "log4cplus.appender.outer.Appender=log4cplus::AsyncAppender\n"
              "log4cplus.appender.outer.Appender.Appender=log4cplus::FileAppender\n"
              "log4cplus.appender.outer.Appender.Appender.File=${WebServicesLogFilePath}/${AppName}.log\n");
    SetupLogging(config);
    for (const wchar_t* text : {L"\u65E5", L"end"}) Logger(L"x").LogError(text);
    EXPECT_TRUE(Eventually([&] { return Written() == "ERROR - \u65E5\r\nERROR - end\r\n"; })) << Written();
}

TEST_F(Logging, NoTextEndsALogOnTheConsole) {
    WriteFile(config, "log4cplus.rootLogger=ERROR, out\nlog4cplus.appender.out=log4cplus::ConsoleAppender\n");
    SetupLogging(config);
    testing::internal::CaptureStdout();
    for (const wchar_t* text : {L"\u65E5\xD83D", L"end"}) Logger(L"x").LogError(text);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("end"));
}

TEST_F(Logging, EnvironmentIsRestoredWhole) {
    const std::wstring longValue(5000, L'v');
    SetEnvironmentVariableW(L"AppName", longValue.c_str());
    SetupLogging(config);
    EXPECT_EQ(ReadEnvironmentVariable(L"AppName"), longValue);
    EXPECT_EQ(GetEnvironmentVariableW(L"RootLogLevel", nullptr, 0), 0u);
}

}  // namespace
}  // namespace Testing
