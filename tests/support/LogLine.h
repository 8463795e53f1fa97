#pragma once
// One operation-log line as the link hands it to the log, for comparing in tests.
#include <QString>

#include <cstdint>
#include <ostream>

struct LogLine {
    QString Text;
    bool Bold = false;
    uint32_t Colour = 0;
    bool operator==(const LogLine& o) const
    {
        return Text == o.Text && Bold == o.Bold && Colour == o.Colour;
    }
};

inline std::ostream& operator<<(std::ostream& os, const LogLine& l)
{
    return os << '"' << l.Text.toStdString() << "\" bold=" << l.Bold << " colour=0x" << std::hex
              << l.Colour << std::dec;
}
