/*
 * Builds a station's error list from two bit masks. Each set interface bit adds its name. The
 * system bits are then named from one of two tables, chosen by the station's type. A section with
 * no set bit reads as none.
 */
#include "StationErrorList.h"

#include "CommonTexts.h"

namespace {
constexpr int InterfaceBits = 16;
constexpr int BankBits = 4;
constexpr int FailTypeShift = 8;
constexpr uint32_t FailTypeMask = 7;
} // namespace

QStringList StationErrorLines(const TStationState& station)
{
    QStringList lines{UiTexts::ErrorListInterface};
    const uint32_t interfaceErrors = station.InterfaceErrors();
    const qsizetype before = lines.size();
    for (int b = 0; b < InterfaceBits; ++b)
        if (interfaceErrors & (1u << b))
            lines << InterfaceErrorName(b);
    if (lines.size() == before)
        lines << UiTexts::ErrorListNone;

    // An empty line separates the interface section from the system section.
    lines << QString() << UiTexts::ErrorListSystem;
    const uint32_t systemErrors = station.SystemErrors();
    const qsizetype systemBefore = lines.size();
    if (TypeTag::IsSystemErrorTableA(station)) {
        for (int b = 0; b < SystemErrorCount; ++b)
            if (systemErrors & (1u << b))
                lines << SystemErrorName(b);
    } else {
        for (int b = 0; b < BankBits; ++b)
            if (systemErrors & (1u << b))
                lines << BankFailName(b);
        // Only types 0..3 have a text; the others name no failure type.
        const int failType = static_cast<int>((systemErrors >> FailTypeShift) & FailTypeMask);
        // The failure type is added only after at least one bank bit has been named; for example,
        // mask 0x0201 names bank 0 and then failure type 2.
        if (lines.size() > systemBefore && failType < FailTypeCount)
            lines << FailTypeName(failType);
    }
    if (lines.size() == systemBefore)
        lines << UiTexts::ErrorListNone;
    return lines;
}
