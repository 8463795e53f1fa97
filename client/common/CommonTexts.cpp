/*
 * Lookup helpers over the header's constant tables. The lookups by number or code go through one
 * range check in TextAt, so a bad index gives an empty text rather than a read past the table.
 * Message lookups return either a table entry or one shared empty entry, so callers can always
 * read Kind and the texts. The generator helpers split the state byte into nibbles that index the
 * word tables. Two small converters handle 1-based substrings and TColor values.
 */
#include "CommonTexts.h"

namespace {

// Both ends are checked, so a negative code gives the empty text just as one past the end does.
QString TextAt(const QString* table, int size, int index)
{
    return index >= 0 && index < size ? table[index] : QString();
}

// One default entry (Kind none, all texts empty) is shared by every failed lookup. As a
// function-local static it is built on first use, not during static initialization.
const TMessageEntry& EmptyEntry()
{
    static const TMessageEntry entry;
    return entry;
}

}  // namespace

const TMessageEntry& Message(int number)
{
    // The range check comes before the table read; 83 and -1 both end here.
    if (number < 0 || number >= MessageTableSize)
        return EmptyEntry();
    const TMessageEntry& entry = MessageTable[number];
    // The codeless texts at 14..17 are not reachable by number.
    return entry.Code.isEmpty() ? EmptyEntry() : entry;
}

// Parses "e" plus three digits, so "e053" gives 53, and then checks that the entry found really
// has that code. "e015" parses to 15, but entry 15 is codeless, so the codes differ and the empty
// entry is returned. "e99", "E053" and "e05x" fail the format checks.
const TMessageEntry& Message(const QString& code)
{
    if (code.size() != 4 || code.at(0) != u'e')
        return EmptyEntry();
    int number = 0;
    for (int i = 1; i < 4; ++i) {
        const char16_t c = code.at(i).unicode();
        if (c < u'0' || c > u'9')
            return EmptyEntry();
        number = number * 10 + (c - u'0');
    }
    const TMessageEntry& entry = Message(number);
    return entry.Code == code ? entry : EmptyEntry();
}

QString FramedText(const TMessageEntry& entry, const QString& value)
{
    return entry.Text + value + entry.TextAfter;
}

QString FramedCaption(const TMessageEntry& entry, const QString& value)
{
    return entry.Caption + value;
}

QString ActionCodeText(int action)
{
    return TextAt(ActionCode, ActionCodeCount, action);
}

QString AlarmText(int code)
{
    return TextAt(AlarmTexts, ErrorTypeCount, code);
}

uint32_t AlarmColour(int code)
{
    // An out-of-range code falls back to etNone's colour, white, rather than to an empty value.
    return code >= 0 && code < ErrorTypeCount ? AlarmColours[code] : AlarmColours[etNone];
}

QString RecordingStateName(int8_t state)
{
    // The state is shifted by one, so -1 reads entry 0 ("?") and 15 reads entry 16. Anything below
    // -1 gives a negative index, which TextAt rejects.
    return TextAt(RecordingStateText, RecordingStateCount, int(state) + 1);
}

QString LastStateName(int code)
{
    return TextAt(LastStateText, LastStateCount, code);
}

QString ChannelModeText(int mode)
{
    return TextAt(ChannelModeName, ChannelModeCount, mode);
}

QString InterfaceErrorName(int bit)
{
    return TextAt(InterfaceErrorText, InterfaceErrorCount, bit);
}

QString SystemErrorName(int bit)
{
    return TextAt(SystemErrorText, SystemErrorCount, bit);
}

QString BankFailName(int bank)
{
    return TextAt(BankFailText, BankFailCount, bank);
}

QString FailTypeName(int type)
{
    return TextAt(FailTypeText, FailTypeCount, type);
}

QString GeneratorPhaseText(uint8_t generatorState)
{
    // The whole-byte test must come first: the low nibble of 2 has an empty phase word, so a
    // nibble lookup alone would lose "запущен". 0x12 has the same low nibble but is not equal to
    // 2, so it takes the nibble path.
    if (generatorState == GeneratorTuningState)
        return GeneratorRunningText;
    // The 0x0F mask keeps the index in 0..15, so no range check is needed.
    return GeneratorPhaseWords[generatorState & 0x0F];
}

QString GeneratorResultText(uint8_t generatorState)
{
    // Masking and shifting always give 0..15; 0xF0 gives 15 ("недопустимо").
    return GeneratorResultWords[(generatorState & 0xF0) >> 4];
}

QString GeneratorStateText(uint8_t generatorState)
{
    const QString text = GeneratorPhaseText(generatorState) + GeneratorResultText(generatorState);
    // The two words are joined with no separator: 0x23 gives phase 3 "нет PPS" plus result 2
    // "остановлен". 0x00 and 0xB0 leave both words empty and fall back to the unknown text.
    return text.isEmpty() ? GeneratorUnknownText : text;
}

QString SubText(const QString& text, int start, int count)
{
    if (count < 1)
        return QString();
    // This converts the 1-based start to a 0-based index; starts of 0 or below count as 1. For
    // example, SubText("abcdef", 3, 2) begins at index 2 and gives "cd". A count running past the
    // end is cut short by mid.
    const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
    if (from >= text.size())
        return QString();
    return text.mid(from, count);
}

QString IntToText(int32_t value)
{
    return QString::number(value);
}

QString CharToText(uint8_t value)
{
    // The code of the character is the byte value itself (U+0000..U+00FF); only 124 "|" and
    // 47 "/" are used.
    return QString(QChar(char16_t(value)));
}

QString Int64ToText(int64_t value)
{
    return QString::number(qint64(value));
}

QColor ColorFromTColor(uint32_t bgr)
{
    // The low byte is red: 0x0000FF gives QColor(255, 0, 0), and 0x00FFFF gives yellow. The masks
    // drop the high byte.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
