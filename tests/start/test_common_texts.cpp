/*
 * Pins the texts, tables and small text helpers of CommonTexts: one-based substrings, decimal
 * writing, state names from fixed tables, generator state bytes split into phase and result words,
 * alarms, action codes and the e-coded message table. Lookups are checked at their edges, where
 * anything outside gives an empty text or entry. The message table is indexed by code number, with
 * four codeless entries in slots 14 to 17.
 */
#include "CommonTexts.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QStringList>

#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>

namespace {

// gtest prints std::string readably; QString would be dumped as bytes.
std::string S(const QString& text)
{
    // toStdString yields UTF-8, so the Cyrillic expectations compare against the UTF-8 literals in
    // this source.
    return text.toStdString();
}

// These checks fail the build, not a test, if a constant's type or a table's length changes;
// AlarmColours has ten entries, so etLinkLost, 9, is its last index.
static_assert(std::is_same_v<decltype(JumpFraction), const double>);
static_assert(std::is_same_v<decltype(ChargeLowLevel), const float>);
static_assert(std::size(RecordingStateText) == 17);
static_assert(std::size(LastStateText) == 14);
static_assert(std::size(SystemErrorText) == 25);
static_assert(std::size(AlarmColours) == 10);
static_assert(etLinkLost == 9);

TEST(SubText, CountsFromOneAndStopsAtTheEnd)
{
    struct Case {
        const char* text;
        int start;
        int count;
        const char* expected;
    };
    // SubText counts start from one and clips count at the end: "users.dat" from 7 for 10 gives
    // "dat". A start below one acts as one with the count kept, a count of zero or less or a start
    // past the end gives empty, and INT_MAX in either place must not overflow.
    const Case cases[] = {
        {"users.dat", 7, 10, "dat"},
        {"abc", 4, 1, ""},
        {"abc", 1, 0, ""},
        {"abc", 0, 2, "ab"},
        {"abc", -5, 1, "a"},
        {"abc", 3, 1, "c"},
        {"abc", 2, -1, ""},
        {"abc", 1, INT_MAX, "abc"},
        {"abc", INT_MAX, 1, ""},
        {"", 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        EXPECT_EQ(S(SubText(QString::fromUtf8(c.text), c.start, c.count)), c.expected);
    }
}

TEST(NumberTexts, WriteDecimalWithLeadingMinus)
{
    EXPECT_EQ(S(IntToText(-42)), "-42");
    EXPECT_EQ(S(IntToText(0)), "0");
    // INT32_MIN and INT64_MIN have no positive counterpart in their type, so these catch any
    // writing that negates first.
    EXPECT_EQ(S(IntToText(INT32_MIN)), "-2147483648");
    EXPECT_EQ(S(Int64ToText(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(S(Int64ToText(-1)), "-1");
}

TEST(CharToText, GivesTheCharacterOfTheByte)
{
    EXPECT_EQ(S(CharToText(124)), "|");
    EXPECT_EQ(S(CharToText(47)), "/");
    // A byte above 127 still gives exactly one character; which one is not checked.
    EXPECT_EQ(CharToText(200).size(), 1);
}

TEST(RecordingState, IsIndexedBySignedStatePlusOne)
{
    // State plus one picks the entry of the 17-entry table: int8_t(0xFF) is -1 and gives entry 0,
    // "?"; 15 gives the last, entry 16. 16, -2 and the int8 limits fall outside and give empty.
    EXPECT_EQ(S(RecordingStateName(int8_t(0xFF))), "?");
    EXPECT_EQ(S(RecordingStateName(0)), "стоп");
    EXPECT_EQ(S(RecordingStateName(15)), "стоп сбой ФС");
    EXPECT_EQ(S(RecordingStateName(16)), "");
    EXPECT_EQ(S(RecordingStateName(-2)), "");
    EXPECT_EQ(S(RecordingStateName(INT8_MIN)), "");
    EXPECT_EQ(S(RecordingStateName(INT8_MAX)), "");
}

TEST(GeneratorState, PhaseResultAndJoinedWords)
{
    struct Case {
        uint8_t state;
        const char* phase;
        const char* result;
        const char* joined;
    };
    // Across these cases the low four bits choose the phase and the high four bits the result;
    // digits with no word (low 0 or 6, high 0, 0xB or 0xE) give empty. The joined text is phase
    // then result with no separator, or "неизвестно" when both are empty, as for 0xB0.
    const Case cases[] = {
        {0x02, "запущен", "", "запущен"},
        {0x12, "", "завершен", "завершен"},  // only the whole byte 2 means tuning runs
        {0x01, "готов", "", "готов"},
        {0x21, "готов", "остановлен", "готовостановлен"},
        {0x23, "нет PPS", "остановлен", "нет PPSостановлен"},
        {0x34, "остановлен", "остановлен", "остановленостановлен"},
        {0x45, "завершен", "таймаут", "завершентаймаут"},
        {0x90, "", "ручной", "ручной"},
        {0xA0, "", "нет PPS", "нет PPS"},
        {0xF0, "", "недопустимо", "недопустимо"},
        {0x00, "", "", "неизвестно"},
        {0xB0, "", "", "неизвестно"},
        {0xE6, "", "", "неизвестно"},
        {0xFF, "", "недопустимо", "недопустимо"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state));
        EXPECT_EQ(S(GeneratorPhaseText(c.state)), c.phase);
        EXPECT_EQ(S(GeneratorResultText(c.state)), c.result);
        EXPECT_EQ(S(GeneratorStateText(c.state)), c.joined);
    }
}

TEST(StationFieldTables, LookupsAnswerAtTheirEdgesAndFallBackToEmpty)
{
    // Each lookup is tried at its first and last valid index and just past them: LastStateName(0)
    // exists but is empty, 13 is the last of its 14 entries, and SystemErrorName ends at 24 of 25.
    // Negative indexes give empty just as overlarge ones do.
    EXPECT_EQ(S(LastStateName(0)), "");
    EXPECT_EQ(S(LastStateName(12)), "сист. отказ 0х");
    EXPECT_EQ(S(LastStateName(13)), "нет связи");
    EXPECT_EQ(S(LastStateName(14)), "");
    EXPECT_EQ(S(LastStateName(-1)), "");

    EXPECT_EQ(S(ChannelModeText(0)), "Нормальный");
    EXPECT_EQ(S(ChannelModeText(3)), "Тест SNR");
    EXPECT_EQ(S(ChannelModeText(4)), "");

    // Expected texts keep their leading " - " and doubled blanks exactly, so trimming or
    // normalising a table text breaks these checks.
    EXPECT_EQ(S(InterfaceErrorName(0)), " - нет связи с сервером управления");
    EXPECT_EQ(S(InterfaceErrorName(13)), " - ошибка  синхронизации времени интерфейса");
    EXPECT_EQ(S(InterfaceErrorName(16)), "");

    EXPECT_EQ(S(SystemErrorName(7)), " - неизвестная ошибка");
    EXPECT_EQ(S(SystemErrorName(13)),
              " - банк №1 энергонезависимой памяти данных не готов к работе (time-out)");
    EXPECT_EQ(S(SystemErrorName(23)),
              " - сектор №3 системной энергонезависимой памяти не закончил запись (time-out)");
    EXPECT_EQ(S(SystemErrorName(24)), " - количество сбойных блоков в энергонезависимой памяти "
                                      "данных достигло предельного значения");
    EXPECT_EQ(S(SystemErrorName(25)), "");

    EXPECT_EQ(S(BankFailName(3)), " - сбой банка 3, тип указан ниже");
    EXPECT_EQ(S(BankFailName(4)), "");
    EXPECT_EQ(S(FailTypeName(3)), " - тип отказа: сбой записи служебного блока");
    EXPECT_EQ(S(FailTypeName(-1)), "");
}

TEST(Alarms, TextsAndColoursByErrorType)
{
    EXPECT_EQ(S(AlarmText(etNone)), ") нет ошибок");
    EXPECT_EQ(S(AlarmText(etLinkLost)), ") потеряла связь с Сервером!");
    EXPECT_EQ(S(AlarmText(10)), "");
    EXPECT_EQ(S(AlarmText(-1)), "");
    // Colours are in the layout ColorFromTColor reads, red in the low byte, so 0x0000FF shows as
    // red; an error type past the table gets 0xFFFFFF.
    EXPECT_EQ(AlarmColour(etOperationFailed), 0x800080u);
    EXPECT_EQ(AlarmColour(etMinorErrors), 0x00FFFFu);
    EXPECT_EQ(AlarmColour(etCriticalErrors), 0x0000FFu);
    EXPECT_EQ(AlarmColour(etLinkLost), 0x808080u);
    EXPECT_EQ(AlarmColour(10), 0xFFFFFFu);
}

TEST(ActionCodes, RunFromW000ToW009)
{
    for (int i = 0; i < ActionCodeCount; ++i)
        EXPECT_EQ(ActionCodeText(i), QStringLiteral("w00%1").arg(i));
    EXPECT_EQ(S(ActionCodeText(acStationAlarm)), "w009");
    EXPECT_EQ(S(ActionCodeText(10)), "");
    EXPECT_EQ(S(ActionCodeText(-1)), "");
}

TEST(MessageTable, CodesRunInOrderWithoutE014ToE017)
{
    QStringList codes;
    for (const TMessageEntry& entry : MessageTable)
        if (!entry.Code.isEmpty())
            codes << entry.Code;
    QStringList expected;
    // arg(n, 3, 10, '0') pads to three digits, so 5 becomes e005; e000 to e082 less the four
    // missing codes makes 79.
    for (int n = 0; n <= 82; ++n)
        if (n < 14 || n > 17)
            expected << QStringLiteral("e%1").arg(n, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(codes.size(), 79);
    // The index of an entry is its code number; the codeless texts fill 14..17.
    for (int n = 0; n < MessageTableSize; ++n) {
        SCOPED_TRACE(n);
        if (n >= 14 && n <= 17)
            EXPECT_TRUE(MessageTable[n].Code.isEmpty());
        else
            EXPECT_EQ(&Message(n), &MessageTable[n]);
        // Every entry's Flags must equal what MessageFlags derives from its Kind, codeless slots
        // included.
        EXPECT_EQ(MessageTable[n].Flags, MessageFlags(MessageTable[n].Kind));
    }
}

TEST(MessageTable, UnknownCodesGiveTheEmptyEntry)
{
    // Lookup by text is exact: another case, width, an extra character or a w prefix all miss, and
    // a miss gives an entry whose code, text and kind are empty.
    for (const char* code : {"e014", "e017", "e083", "e999", "E053", "e53", "e0530", "w000", "", "e05x"}) {
        SCOPED_TRACE(code);
        const TMessageEntry& entry = Message(QString::fromLatin1(code));
        EXPECT_TRUE(entry.Code.isEmpty());
        EXPECT_TRUE(entry.Text.isEmpty());
        EXPECT_EQ(entry.Kind, TMessageKind::none);
    }
    // Numbers 14 to 17 miss too, even though the table has entries in those slots.
    for (int number : {-1, 14, 17, 83, INT_MAX, INT_MIN})
        EXPECT_TRUE(Message(number).Text.isEmpty()) << number;
    // Addresses are compared, so lookup must hand back a reference into MessageTable, not a copy.
    EXPECT_EQ(&Message(QStringLiteral("e053")), &MessageTable[53]);
}

TEST(MessageTable, FramedTextsKeepTheBlanksOfBothParts)
{
    // FramedText places the argument between Text and TextAfter, keeping the blanks of both parts,
    // as the doubled blank before X in e055 shows; e069 has no TextAfter and simply ends with the
    // argument.
    EXPECT_EQ(S(FramedText(Message(QStringLiteral("e053")), QStringLiteral("Sys"))),
              "В подсистеме Sys обнаружены данные с неизвестным типом.\nВыполнение операции "
              "останавливается");
    EXPECT_EQ(S(FramedText(Message(55), QStringLiteral("X"))),
              "Данные по  параметру X не могут быть преобразованы!");
    EXPECT_EQ(S(FramedText(Message(69), QStringLiteral("3"))),
              "Запуск невозможен для Станций Кластера №3");
    EXPECT_EQ(S(FramedCaption(Message(60), QStringLiteral("1"))), "Сообщение Кластера 1");

    QStringList framed;
    for (const TMessageEntry& entry : MessageTable)
        if (!entry.TextAfter.isEmpty())
            framed << entry.Code;
    // Exactly these eight entries carry a TextAfter.
    EXPECT_EQ(framed, QStringList({"e030", "e032", "e047", "e048", "e053", "e055", "e070", "e071"}));
}

TEST(MessageTable, TrickyBlanksAndLineBreaksAreKept)
{
    // Texts are compared character for character, including blanks around line breaks and the
    // spelling as written.
    EXPECT_TRUE(Message(11).Text.contains(QStringLiteral("(да) \nили")));
    EXPECT_TRUE(Message(44).Text.contains(QStringLiteral("файла\n Повторить")));
    EXPECT_TRUE(Message(30).Text.startsWith(QStringLiteral(" Не были запущены:\n")));
    EXPECT_TRUE(Message(75).Text.endsWith(QStringLiteral("программу.\n")));
    EXPECT_TRUE(Message(80).Text.contains(QStringLiteral("данных.Просмотр")));
    EXPECT_EQ(S(Message(49).Text), "В параметрах командной строки найдены недупустимые символы!");
}

TEST(MessageTable, KindsFlagsAndArchiveMarks)
{
    struct Case {
        int number;
        TMessageKind kind;
        uint32_t flags;
        bool archived;
    };
    // e000 and e001 share kind and flags but differ in Archived, so the archive mark is set per
    // entry, not from the kind. e013, the record a new archive starts with, has no flags and no
    // caption.
    const Case cases[] = {
        {0, TMessageKind::error, 0x10, false},
        {1, TMessageKind::error, 0x10, true},
        {11, TMessageKind::retry, 0x14, false},
        {13, TMessageKind::archiveRecord, 0, false},
        {23, TMessageKind::warningQuestion, 0x34, false},
        {40, TMessageKind::question, 0x24, false},
        {48, TMessageKind::none, 0, false},
        {60, TMessageKind::balloon, 0, true},
        {65, TMessageKind::threeWay, 0x33, false},
        {79, TMessageKind::warning, 0x30, false},
        {82, TMessageKind::balloon, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const TMessageEntry& entry = Message(c.number);
        EXPECT_EQ(entry.Kind, c.kind);
        EXPECT_EQ(entry.Flags, c.flags);
        EXPECT_EQ(entry.Archived, c.archived);
    }
    EXPECT_TRUE(Message(13).Caption.isEmpty());
}

TEST(MessageTable, CodelessTextsStandInPlaceOfE014ToE017)
{
    // The named codeless texts are the table's own slots, not separate copies; the address check
    // pins SaveChangesQuestion to slot 14.
    EXPECT_EQ(&SaveChangesQuestion, &MessageTable[14]);
    EXPECT_EQ(S(SaveChangesQuestion.Caption), "Сохранить изменения?");
    EXPECT_EQ(SaveChangesQuestion.Flags, 0x24u);
    EXPECT_TRUE(EditDoneNotice.Caption.isEmpty());
    EXPECT_EQ(EditDoneNotice.Kind, TMessageKind::notice);
    EXPECT_EQ(S(RenameHintNotice.Text),
              "Для принятия нового имени введите пароль,\nнажимте <Ввод> и подтвердите изменения");
    EXPECT_EQ(AccessLevelUnsetWarning.Kind, TMessageKind::none);
}

TEST(ExtraMessages, DemoStartErrorIsAnErrorBox)
{
    EXPECT_EQ(S(DemoStartError.Caption), "Ошибка");
    EXPECT_EQ(S(DemoStartError.Text), "Ошибка запуска демонстрационного Кластера.\nПопробуйте "
                                      "запустить его вручную из папки с программой.");
    // 0x10 matches the flags of the error entries e000 and e001.
    EXPECT_EQ(DemoStartError.Flags, 0x10u);
    EXPECT_EQ(S(SendServerMessageFaultText), "Ошибка в реализации отправки SendServerMessage!");
}

TEST(ColorFromTColor, ReadsBlueGreenRedFromTheHighByteDown)
{
    EXPECT_EQ(ColorFromTColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromTColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorFromTColor(0x008000), QColor(0, 128, 0));
    EXPECT_EQ(ColorFromTColor(0x800080), QColor(128, 0, 128));
    // The top byte of 0xFF0000FF is ignored, leaving pure red.
    EXPECT_EQ(ColorFromTColor(0xFF0000FF), QColor(255, 0, 0));
}

TEST(UiTexts, KeepLeadingAndTrailingBlanks)
{
    // Leading and trailing blanks belong to each text, so exact comparison catches any trimming.
    EXPECT_EQ(S(UiTexts::CaptionLogin), " - Авторизация");
    EXPECT_EQ(S(UiTexts::AccessLevelNames[0]), "Мнемосхема");
    EXPECT_EQ(S(UiTexts::AccessLevelNames[3]), "Разработчик");
    EXPECT_EQ(S(UiTexts::StateCharging), " мА зар+ / ");
    EXPECT_EQ(S(UiTexts::DiffInclinometer), " - наличие угломера\n");
}

}  // namespace
