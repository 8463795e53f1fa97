/*
 * Draws the client's small pictures in code with QPainter and packs them into two image lists: one
 * with the two rack arrows, one for the mnemo tool buttons. Tool pictures share a 20-pixel square.
 * Selection and command pictures are built from a table of plate colours and signs by Plate, and
 * each is added a second time in the greyed form made by Greyed. TImageList returns pictures by
 * index and builds icons whose disabled mode reuses the same picture.
 */
#include "ImageLists.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int RackIconSize = 16;
constexpr int ToolImageSize = 20;

// The pictogram of a selection criterion or a command: a coloured plate with a
// short sign on it.
struct TToolGlyph {
    QColor plate;
    QString sign;
};

// Selection buttons 1 to 21: clock error, the nine bands (charge, pressure,
// free memory; high, middle, low), number, the ten states.
const TToolGlyph SelectionGlyphs[21] = {
    {QColor(90, 90, 200), QStringLiteral("±t")},
    {QColor(40, 160, 60), QStringLiteral("З3")},  {QColor(40, 160, 60), QStringLiteral("З2")},
    {QColor(40, 160, 60), QStringLiteral("З1")},  {QColor(40, 120, 190), QStringLiteral("Д3")},
    {QColor(40, 120, 190), QStringLiteral("Д2")}, {QColor(40, 120, 190), QStringLiteral("Д1")},
    {QColor(170, 110, 30), QStringLiteral("П3")}, {QColor(170, 110, 30), QStringLiteral("П2")},
    {QColor(170, 110, 30), QStringLiteral("П1")}, {QColor(90, 90, 90), QStringLiteral("№")},
    {QColor(30, 150, 60), QStringLiteral("З+")},  {QColor(200, 60, 40), QStringLiteral("З-")},
    {QColor(200, 30, 30), QStringLiteral("Р+")},  {QColor(120, 60, 60), QStringLiteral("Р-")},
    {QColor(20, 90, 210), QStringLiteral("С+")},  {QColor(70, 90, 130), QStringLiteral("С-")},
    {QColor(0, 130, 130), QStringLiteral("Т+")},  {QColor(60, 110, 110), QStringLiteral("Т-")},
    {QColor(120, 0, 160), QStringLiteral("Г+")},  {QColor(100, 60, 120), QStringLiteral("Г-")},
};

// Commands 1 to 17 in button order.
const TToolGlyph CommandGlyphs[17] = {
    {QColor(200, 30, 30), QStringLiteral("▶")},   {QColor(20, 90, 210), QStringLiteral("⇩")},
    {QColor(0, 130, 130), QStringLiteral("А")},   {QColor(0, 130, 130), QStringLiteral("Д")},
    {QColor(120, 0, 160), QStringLiteral("Г")},   {QColor(80, 80, 80), QStringLiteral("i")},
    {QColor(170, 80, 20), QStringLiteral("✕1")},  {QColor(170, 80, 20), QStringLiteral("∠")},
    {QColor(60, 60, 160), QStringLiteral("?")},   {QColor(200, 30, 30), QStringLiteral("■")},
    {QColor(20, 90, 210), QStringLiteral("■")},   {QColor(0, 130, 130), QStringLiteral("S")},
    {QColor(0, 130, 130), QStringLiteral("∠")},   {QColor(120, 0, 160), QStringLiteral("■")},
    {QColor(40, 160, 60), QStringLiteral("~")},   {QColor(170, 80, 20), QStringLiteral("✕")},
    {QColor(60, 60, 60), QStringLiteral("⏻")},
};

// Draws a rounded plate with a border darker than its fill and the sign centred in bold white. The
// 1.5 offset puts the 1-pixel pen on pixel centres so the edge stays sharp, leaving a 17-pixel
// plate.
QPixmap Plate(const TToolGlyph& glyph)
{
    QPixmap pixmap(ToolImageSize, ToolImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(glyph.plate.darker(140), 1));
    p.setBrush(glyph.plate);
    p.drawRoundedRect(QRectF(1.5, 1.5, ToolImageSize - 3, ToolImageSize - 3), 4, 4);
    QFont font = p.font();
    font.setBold(true);
    // Signs longer than one UTF-16 unit get 9 pixels so they fit the plate; single-unit signs get
    // 12.
    font.setPixelSize(glyph.sign.size() > 1 ? 9 : 12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, ToolImageSize, ToolImageSize), Qt::AlignCenter, glyph.sign);
    return pixmap;
}

// The greyed form: the same picture in pale gray.
QPixmap Greyed(const QPixmap& active)
{
    // Converting to ARGB32 lets each scan line be read and written as QRgb values.
    QImage image = active.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            // Maps grey 0–255 into 150–240, so black becomes 150 and white 240, and cuts opacity
            // to three quarters, e.g. alpha 255 to 191; transparent pixels stay transparent.
            const int g = 150 + qGray(c) * 90 / 255;
            row[x] = qRgba(g, g, g, qAlpha(c) * 3 / 4);
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap ResetImage()
{
    QPixmap pixmap(ToolImageSize, ToolImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
    p.setBrush(Qt::white);
    // A dashed white square inset 3.5 pixels, crossed by red lines from (6,6) to (14,14) and from
    // (6,14) to (14,6).
    p.drawRect(QRectF(3.5, 3.5, ToolImageSize - 7, ToolImageSize - 7));
    p.setPen(QPen(QColor(200, 30, 30), 2.5));
    p.drawLine(QPointF(6, 6), QPointF(ToolImageSize - 6, ToolImageSize - 6));
    p.drawLine(QPointF(6, ToolImageSize - 6), QPointF(ToolImageSize - 6, 6));
    return pixmap;
}

QPixmap AcknowledgeImage()
{
    QPixmap pixmap(ToolImageSize, ToolImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 0), 1));
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QRectF(1.5, 1.5, ToolImageSize - 3, ToolImageSize - 3));
    p.setPen(QPen(QColor(20, 120, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    // Scales a tick laid out on a 24-unit grid to 20 pixels: u ≈ 0.833, so it runs from (5, 10)
    // through (8.75, 14.17) to (15, 5.83).
    const double u = ToolImageSize / 24.0;
    tick.moveTo(6 * u, 12 * u);
    tick.lineTo(10.5 * u, 17 * u);
    tick.lineTo(18 * u, 7 * u);
    p.drawPath(tick);
    return pixmap;
}

QPixmap ArrowImage(bool pointsLeft)
{
    QPixmap pixmap(RackIconSize, RackIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 50, 50));
    QPolygonF tri;
    // The tip is at x = 4 when pointing left or x = 12 when pointing right, with the base 7 pixels
    // away spanning y 3 to 13.
    if (pointsLeft)
        tri << QPointF(4, 8) << QPointF(11, 3) << QPointF(11, 13);
    else
        tri << QPointF(12, 8) << QPointF(5, 3) << QPointF(5, 13);
    p.drawPolygon(tri);
    return pixmap;
}

} // namespace

TImageList::TImageList(QSize size, QObject* parent) : QObject(parent), size_(size) {}

QPixmap TImageList::Image(int index) const
{
    // Indices outside the list give a null pixmap, which Icon turns into an empty icon.
    if (index < 0 || index >= Count())
        return {};
    return images_[static_cast<size_t>(index)];
}

QIcon TImageList::Icon(int index) const
{
    const QPixmap image = Image(index);
    if (image.isNull())
        return {};
    QIcon icon(image);
    // Qt would grey a disabled button's picture once more.
    icon.addPixmap(image, QIcon::Disabled);
    return icon;
}

TImageList* MakeRackIcons(QObject* owner)
{
    auto* list = new TImageList(QSize(RackIconSize, RackIconSize), owner);
    list->setObjectName(QStringLiteral("il_Icons"));
    // The left arrow is index 0 and the right arrow index 1.
    list->Add(ArrowImage(true));
    list->Add(ArrowImage(false));
    return list;
}

TImageList* MakeMnemoToolButtonImages(QObject* owner)
{
    auto* list = new TImageList(QSize(ToolImageSize, ToolImageSize), owner);
    list->setObjectName(QStringLiteral("ImageList_MnemoToolButtons"));
    // Resulting order: 0 reset, 1–21 selection, 22–42 greyed selection, 43 acknowledge, 44–60
    // commands, 61–77 greyed commands, 78 in all. Thus selection k sits at k and greyed at k + 21;
    // command k sits at 43 + k and greyed at 60 + k.
    list->Add(ResetImage());
    // The plates are drawn once and kept, so each greyed form comes from the very pixmap its
    // active form uses.
    std::vector<QPixmap> selection;
    for (const TToolGlyph& g : SelectionGlyphs)
        selection.push_back(Plate(g));
    for (const QPixmap& image : selection)
        list->Add(image);
    for (const QPixmap& image : selection)
        list->Add(Greyed(image));
    list->Add(AcknowledgeImage());
    std::vector<QPixmap> commands;
    for (const TToolGlyph& g : CommandGlyphs)
        commands.push_back(Plate(g));
    for (const QPixmap& image : commands)
        list->Add(image);
    for (const QPixmap& image : commands)
        list->Add(Greyed(image));
    return list;
}
