// Whole replies of one Cluster, in any order and with any payload, handed to
// the client's dispatch between disconnects, panel rebuilds and changes of the
// access level. After every step the Cluster's model must still hold together:
// one station per number, the number index in step with the list, widgets only
// on the Cluster's own panel and no station widget left as a window of its own.
//
// Input: byte 0 the start level (low 3 bits) and the work or mnemonic mode
// (bit 3); then steps, each a selector byte and its arguments:
//   0..3  a reply: code byte, 16-bit payload length, the payload
//   4     access level := next byte
//   5     the control connection closes
//   6     the panel is built again (the operator goes to work)
//   7     a request starts waiting for the command in the next byte
//   8     queued deletions run
#include "AppState.h"
#include "ClusterSocket.h"
#include "LogView.h"
#include "ProgramFolder.h"
#include "Prompts.h"
#include "StationPicture.h"
#include "Unit_Connection.h"
#include "Unit_Settings.h"
#include "Unit_Work.h"
#include "Unit_archive.h"
#include "Unit_container.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyleFactory>
#include <map>
#include <QScrollArea>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <unordered_set>

namespace {

class SilentPrompts : public IPrompts {
public:
    int MessageBox(const QString&, const QString&, unsigned) override { return IDOK; }
    void Notice(const QString&) override {}
    void Balloon(const QString&, const QString&, int) override
    {
        // A Cluster's notice pops up only for a logged-in operator.
        if (CurrentAccessLevel <= lvlMnemo)
            Fail("balloon below the operator level");
    }
    QString ChooseFolder(const QString&, const QString&) override { return {}; }
    void ShowException(const QString&) override {}

    static void Fail(const char* what)
    {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
};

struct Reader {
    const uint8_t* p;
    size_t left;
    bool Empty() const { return left == 0; }
    uint8_t Byte()
    {
        if (!left)
            return 0;
        --left;
        return *p++;
    }
    uint16_t Word()
    {
        const uint16_t lo = Byte();
        return static_cast<uint16_t>(lo | (Byte() << 8));
    }
};

// The style draws the icon of a tool bar's extension button from a picture
// file each time a tool bar is made, and a panel has one: the same icons,
// read once.
class IconCacheStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        // Of the option, the icons depend on the direction alone.
        const Qt::LayoutDirection direction =
            option ? option->direction : QGuiApplication::layoutDirection();
        const auto key = std::make_pair(icon, direction);
        auto it = icons_.find(key);
        if (it == icons_.end())
            it = icons_.emplace(key, QProxyStyle::standardIcon(icon, option, widget)).first;
        return it->second;
    }

private:
    mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> icons_;
};

// Places no text: the log's lines go into its document as always, but laying
// each one out costs more than the rest of a reply.
class UnplacedLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

// Removes the files of a folder; nothing when it does not exist.
void EmptyFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    DIR* dir = ::opendir(name.constData());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir))
        if (e->d_type != DT_DIR)
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    ::closedir(dir);
}

QTemporaryDir* Scratch = nullptr;
SilentPrompts* Silent = nullptr;
qsizetype BaseWindows = 0;

void Check(bool ok, const char* what)
{
    if (!ok)
        SilentPrompts::Fail(what);
}

void CheckModel(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    Check(r != nullptr, "the Cluster left RackList");
    std::unordered_set<int32_t> numbers;
    for (size_t j = 0; j < r->Stations.size(); ++j) {
        const TOslStation& s = r->Stations[j];
        const int32_t number = s.State.StationNumber();
        Check(numbers.insert(number).second, "two stations with one number");
        Check(r->StationIndex(number) == static_cast<int>(j), "number index out of step");
        Check(s.Picture && s.SelectBox, "station without its widgets");
        Check(r->RackPanel && s.Picture->parentWidget() == r->RackPanel.data() &&
                  s.SelectBox->parentWidget() == r->RackPanel.data(),
              "station widget off its Cluster's panel");
        std::unordered_set<int> alarms;
        for (TErrorType a : s.Alarms)
            Check(alarms.insert(a).second, "an alarm held twice");
    }
    Check(r->RackPanel || r->Stations.empty(), "stations without a panel");
    Check(r->ReplyStatus >= rsWaiting && r->ReplyStatus <= rsRefused, "unknown reply status");
}

// Once an input: a station widget of the model off its panel shows after the
// step that put it there, and one the model lost stays a window until here.
void CheckNoStationWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        Check(!qobject_cast<Clicked_Animate::TAnimate*>(w), "station picture as a window");
        Check(!qobject_cast<QCheckBox*>(w), "check box as a window");
    }
}

void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int LevelFrom(uint8_t b)
{
    return static_cast<int>(b % 5) - 1; // lvlNone .. lvlDeveloper
}

uint32_t CodeFrom(uint8_t b)
{
    // Mostly codes the assembler lets through; now and then one it never would.
    return b < 250 ? FirstReplyCode + b % (LastReplyCode - FirstReplyCode + 1) : b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: libFuzzer ends the process with exit(), and tearing the
    // application down under live windows only crashes inside Qt.
    auto* app = new QApplication(*argc, *argv);
    app->setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new IconCacheStyle(QApplication::style()->name()));
    Scratch = new QTemporaryDir;
    if (!Scratch->isValid())
        std::abort();
    std::atexit([] { delete Scratch; });
    Silent = new SilentPrompts;
    SetPrompts(Silent);
    // The settings window makes its charge folder in the working folder, and
    // libFuzzer's own paths are relative to the one it started in: the
    // working folder is the scratch folder only while the window is made.
    SetProgramFolder(Scratch->path());
    const QString started = QDir::currentPath();
    QDir::setCurrent(Scratch->path());
    Form_Settings = new TForm_Settings;
    QDir::setCurrent(started);
    Form_Settings->Le_ChargePath->setText(Scratch->filePath(QStringLiteral("Charge/")));
    ArchiveFileName = Scratch->filePath(QStringLiteral("arch.res"));
    Form_Work = new TForm_Work;
    Form_Connection = new TForm_Connection;
    // Shown, so that the log writes its lines and the panels lay out.
    Form_Work->show();
    QTextDocument* log = Form_Work->m_Msgs->document();
    log->setDocumentLayout(new UnplacedLayout(log));
    BaseWindows = QApplication::topLevelWidgets().size();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Reader in{data, size};
    const uint8_t head = in.Byte();
    CurrentAccessLevel = LevelFrom(head & 7);
    MnemoMode = (head >> 3) & 1;
    {
        // An empty archive each time: records are written, and never pile up.
        QFile archive(ArchiveFileName);
        archive.open(QIODevice::WriteOnly);
    }

    const int i = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
    BuildRackPanel(i, Form_Work->scrlB);

    while (!in.Empty()) {
        const uint8_t step = in.Byte() % 9;
        switch (step) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const uint32_t code = CodeFrom(in.Byte());
            const size_t length = std::min<size_t>(in.Word(), in.left);
            // A buffer of exactly the payload's size, so a read past it is caught.
            std::unique_ptr<uint8_t[]> payload(new uint8_t[length]);
            for (size_t k = 0; k < length; ++k)
                payload[k] = in.Byte();
            DispatchReply(i, code, payload.get(), length);
            break;
        }
        case 4:
            CurrentAccessLevel = LevelFrom(in.Byte());
            break;
        case 5:
            ControlSocketDisconnect(RackAt(i)->ControlSocket);
            break;
        case 6:
            BuildRackPanel(i, Form_Work->scrlB);
            break;
        case 7:
            AwaitReply(i, in.Byte() % 26);
            break;
        case 8:
            FlushDeletes();
            break;
        }
        CheckModel(i);
    }

    CheckNoStationWindows();
    ReleaseRack(i);
    RackList.pop_back();
    // Layout and paint requests too: nothing runs the event loop here, and
    // left alone they pile up from one input to the next.
    QCoreApplication::sendPostedEvents();
    FlushDeletes();
    Check(QApplication::topLevelWidgets().size() == BaseWindows, "widgets outlived their Cluster");
    Form_Work->m_Msgs->clear();
    EmptyFolder(Scratch->filePath(QStringLiteral("Charge")));
    return 0;
}
