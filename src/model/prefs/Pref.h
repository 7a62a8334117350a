#pragma once

#include <cstdint>

namespace quillet {

/// Every setting, by the number under which it is stored. Those that are not marked otherwise are numbers, mostly 0
/// or 1. PrefTable.cpp says where each is kept and what it starts as.
enum class Pref : std::int32_t {
    // Editing and windows
    RegenerateValues = 1000,
    GraphicPlacement = 1001, ///< 1 as text, 3 transparent, 4 ask each time.
    ShowRuler = 1005,
    ShowEquationToolbar = 1019,
    RegenerateValuesAlways = 1020,
    ShowCommandToolbar = 1021,
    ShowTextToolbar = 1022,
    CharacterWindowPage = 1912,
    TestbankEditingDisabled = 2201,
    WindowPositions = 2202, ///< String; see WindowPositions.h.

    UpdateCheckResult = 1023, ///< 0 none yet, 1 up to date, 2 there is another version.
    CheckForUpdates = 1024,

    // Strings
    Password = 1200, ///< As the password commands scrambled it, or `kNoPassword`.
    PasswordHint = 1202,
    TestsFolder = 1800,
    TestbanksFolder = 1801,
    DownloadPassword = 1939,
    FirstRecentTest = 1404, ///< Five of each, newest first; see RecentFiles.h.
    FirstRecentTestbank = 1409,

    // How numbers are written
    ThousandsSeparator = 1400, ///< These two are characters.
    DecimalPoint = 1401,
    KeepFourDigits = 1402,
    GroupDecimals = 1403,

    // What a new test starts with
    SingleColumnChoices = 1004,
    PlainAnswerStyle = 1010, ///< The inverse of `DisplayOptions::answerAltStyle`.
    ChoiceRowSpacing = 1013,
    NewTestType = 1017, ///< These two are 0 while the user is to be asked.
    NewTestWebPlatform = 1018,
    EssayDisplay = 1500,
    WorkspaceFactor = 1501,
    QuestionTypeHeaderMode = 1502,
    QuestionSpacing = 1503,
    SpaceBeforeChoices = 1504,
    BimodalDisplay = 2001,
    VocabularyDisplay = 2002,
    FirstQuestionNumber = 2003,
    KeyPageNumber = 2004,
    TwoColumnPages = 2005,
    HideNumbers = 2006,
    Renumber = 2007,
    TrueFalsePrompt = 2008,
    ChoiceLabelStyle = 2009,
    AlternateEvenLetters = 2010,
    NumberPunctuation = 2011,
    TrueFalseAsChoice = 2012,

    // Its answer key
    AnswerKeyOn = 1705,
    KeyShowsLabel = 1706,
    KeyShowsPageReference = 1707,
    KeyShowsDifficulty = 1708,
    KeyShowsTopic = 1709,
    KeyShowsSkill = 1710,
    KeyShowsObjective = 1711,
    KeyShowsUser1 = 1712,
    KeyShowsUser2 = 1713,
    KeyFirstPage = 1714, ///< A new test takes this one after `KeyPageNumber`.
    KeyPlacement = 1715,
    KeyColumns = 1716,
    AnswerSheetOn = 1717,
    AnswerSheetColumns = 1718,

    // Its headers and footers, which are formatted texts
    FirstPageHeader = 1100,
    FirstPageFooter = 1101,
    OtherPageHeader = 1102,
    OtherPageFooter = 1103,
    LastPageFooter = 1104,

    // Its strings
    OptionLetters = 1201,
    MultipleChoiceHeading = 1600,
    TrueFalseHeading = 1601,
    ShortAnswerHeading = 1602,
    EssayHeading = 1603,
    MatchingHeading = 1604,
    VocabularyWordHeading = 1605,
    VocabularyDefinitionHeading = 1606,

    // Its text styles
    InstructionEditStyle = 2100,
    QuestionEditStyle = 2101,
    AnswerEditStyle = 2102,
    AnswerStyleAlt = 2103, ///< Another name for the next.
    AnswerStyle = 2104,
    QuestionHeaderStyle = 2105,
    ExplanationStyle = 2106,
    AnnotationStyle = 2107,
    OutlineRowStyle = 2108,

    // Printing a test
    PrintFormCount = 1700, ///< At least 1.
    PrintKeepsQuestionOrder = 1701,
    PrintKeepsValues = 1702,
    PrintKeepsChoiceOrder = 1703,
    PrintCorrelation = 1704,

    // Printing or exporting a camera-ready testbank
    CameraFirstPage = 1901,
    CameraFirstQuestion = 1902,
    CameraQuestions = 1903,
    CameraAnswerKey = 1904,
    CameraConsecutiveNumbers = 1905,
    CameraTitles = 1906,
    CameraHeaders = 1907,
    CameraGroupMatching = 1908,
    CameraTroughing = 1909,
    CameraEvenPages = 1910,
    CameraOmitEmptyDescriptors = 1911,
    RtfFormatting = 6001,
    RtfPinnedAnswers = 6002,
    RtfGrouping = 6003,
    RtfHighResolution = 6004,
    RtfHideExplanations = 6005,
    RtfAlternates = 6006,

    // From the installation's title1.cfg; setting these changes nothing
    LastPageFooters = 1914,
    AutoOpenTest = 1915,
    InstructionsWithEachQuestion = 1916,
    HasSettingsFile = 1917,
    ShuffleAnswers = 1918,
    GroupMatching = 1923,
    SmartScale = 1924,
    TestbankPages = 1925,
    TestbankAutoSave = 1926, ///< Testbanks are edited in place.
    EditorsAutoSave = 1932,
    QuestionSplitPercent = 1933,
    RtfGroupingOffered = 1934,
    MaxShortAnswerLength = 1935,
    DeliveryOffered = 1936,
    UserMode = 1937, ///< `kDeveloperMode` or 0.
    StudyGuideMode = 1942,

    // Its strings
    ProductTitle = 1913,
    SupportUrl = 1929,
    DownloadUrl = 1930,
    UpdateUrl = 1931,
    LibraryDownloadsUrl = 1938,
    TutorialsUrl = 1940,
    UpdateCheckUrl = 1941,
    HelpUrl = 1943,
    DeliveryHelpUrl = 1944,
    PackageServerUrl = 1945, ///< The scheme and host of the publisher's package server.
};

inline constexpr const char16_t* kNoPassword = u"!!!!!!!!";
inline constexpr std::int32_t kDeveloperMode = 2;

} // namespace quillet
