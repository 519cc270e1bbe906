#include "DesignFont.h"

#include "AppInfo.h"
#include "VersionInfo.h"
#include "frmAbout.h"
#include "modCommonFunctions.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <optional>
#include <vector>

namespace DesignFont {

namespace {

constexpr qreal DesignPointSize = 8.25;
// Below these the face would no longer be Tahoma's stand-in but a different look.
constexpr int NarrowestStretch = 70;
constexpr qreal SmallestPointSize = 6;

// How a caption stands in its place, which decides the room its text has.
enum class Kind { Label, WrappedLabel, CheckBox, Button, Frame };

struct Caption
{
    QString text;
    float width; // twips
    float height;
    Kind kind;
};

// The captions the windows' design places in boxes of a fixed size (the value labels, which take
// the window's width, have room to spare). Frames' captions are bold.
std::vector<Caption> designCaptions()
{
    std::vector<Caption> captions;
    for (const char *text : {"Address:", "Station:", "SysOp:", "Location:", "Phone:", "Speed:", "Flags:"})
        captions.push_back({QLatin1StringView(text), 675, 195, Kind::Label});
    for (const char *text : {"Nodelist Tree", "Node Search", "Node Information"})
        captions.push_back({QLatin1StringView(text), 6615, 735, Kind::Frame});
    captions.push_back({QStringLiteral("Search"), 1095, 375, Kind::Button});

    for (const char *text : {"Zones", "Regions", "Hosts", "Nodes"})
        captions.push_back({QLatin1StringView(text), 975, 255, Kind::CheckBox});
    captions.push_back({QStringLiteral("Load Last File on Startup"), 2175, 255, Kind::CheckBox});
    for (const char *text : {"Show Station Names", "Miscellaneous"})
        captions.push_back({QLatin1StringView(text), 2415, 615, Kind::Frame});
    for (const char *text : {"OK", "Cancel"})
        captions.push_back({QLatin1StringView(text), 1095, 375, Kind::Button});

    captions.push_back({frmAbout::titleText(), 4815, 195, Kind::Label});
    captions.push_back({QString::fromUtf16(AppInfo::Description), 4815, 255, Kind::Label});
    captions.push_back({modCommonFunctions::trimBlanks(VersionInfo::legalCopyright()), 4815, 255, Kind::Label});
    captions.push_back({frmAbout::disclaimerText(), 4935, 495, Kind::WrappedLabel});
    captions.push_back({QString::fromUtf16(AppInfo::ShownWebAddress), 3615, 255, Kind::Label});
    return captions;
}

qreal logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96;
}

int pixels(float twips, qreal dpi)
{
    return qRound(qreal(twips) * dpi / 1440);
}

// The font in the weight the caption is shown in: frames' captions are bold.
struct Metrics
{
    explicit Metrics(const QFont &font)
        : regular(font)
        , bold([&font] {
            QFont boldFont = font;
            boldFont.setBold(true);
            return boldFont;
        }())
    {
    }

    QFontMetrics regular;
    QFontMetrics bold;
};

bool fits(const Caption &caption, const Metrics &fonts, qreal dpi)
{
    const QFontMetrics &metrics = caption.kind == Kind::Frame ? fonts.bold : fonts.regular;
    const int width = pixels(caption.width, dpi);
    const int textWidth = metrics.horizontalAdvance(caption.text);
    const QStyle *style = QApplication::style();
    switch (caption.kind) {
    case Kind::Label:
        return textWidth <= width;
    case Kind::WrappedLabel:
        return metrics.boundingRect(QRect(0, 0, width, 0xFFFF), Qt::TextWordWrap, caption.text).height()
            <= pixels(caption.height, dpi);
    case Kind::CheckBox: {
        // The text, the box, the gap and the focus frame, as the check box works out its own size.
        QStyleOptionButton option;
        option.text = caption.text;
        option.fontMetrics = metrics;
        const QSize text = style->itemTextRect(metrics, QRect(), Qt::TextShowMnemonic, false, caption.text).size();
        const QSize needed = style->sizeFromContents(QStyle::CT_CheckBox, &option, text, nullptr);
        return needed.width() <= width;
    }
    case Kind::Button:
        return textWidth + 2 * style->pixelMetric(QStyle::PM_ButtonMargin) <= width;
    case Kind::Frame:
        // The caption stands 6 pixels in, with 2 on either side (FormDesign::makeDesignFrame).
        return textWidth + 2 * (6 + 2) <= width;
    }
    return false;
}

bool fitsAll(const std::vector<Caption> &captions, const QFont &font)
{
    const Metrics metrics(font);
    const qreal dpi = logicalDpi();
    for (const Caption &caption : captions) {
        if (!fits(caption, metrics, dpi))
            return false;
    }
    return true;
}

QFont designFont(const QString &family)
{
    QFont font(family);
    font.setPointSizeF(DesignPointSize);
    return font;
}

QStringList &candidates()
{
    static QStringList families;
    return families;
}

const QStringList &defaultCandidates()
{
    // Tahoma, then faces of about its width that a Linux or Windows desktop may have.
    static const QStringList families{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                                      QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
                                      QStringLiteral("Arial")};
    return families;
}

std::optional<QFont> &chosen()
{
    static std::optional<QFont> font;
    return font;
}

QFont choose(const QStringList &families)
{
    const std::vector<Caption> captions = designCaptions();
    // A name the system does not have gives some other face: what counts is the face measured.
    for (const QString &family : families) {
        const QFont font = designFont(QFontInfo(designFont(family)).family());
        if (fitsAll(captions, font))
            return font;
    }

    QString base = QFontInfo(designFont(families.value(0))).family();
    for (const QString &family : families) {
        if (QFontDatabase::hasFamily(family)) {
            base = family;
            break;
        }
    }
    // Captions narrow as the stretch goes down: the widest stretch at which all of them fit.
    const auto condensed = [&base](int stretch) {
        QFont font = designFont(base);
        font.setStretch(stretch);
        return font;
    };
    if (fitsAll(captions, condensed(NarrowestStretch))) {
        int fitting = NarrowestStretch;
        int tooWide = QFont::Unstretched;
        while (tooWide - fitting > 1) {
            const int middle = (fitting + tooWide) / 2;
            if (fitsAll(captions, condensed(middle)))
                fitting = middle;
            else
                tooWide = middle;
        }
        return condensed(fitting);
    }
    // A face too wide even then, or a platform that cannot condense: smaller too.
    QFont font = condensed(NarrowestStretch);
    for (qreal size = DesignPointSize - 0.25; size >= SmallestPointSize; size -= 0.25) {
        font.setPointSizeF(size);
        if (fitsAll(captions, font))
            return font;
    }
    return font;
}

} // namespace

bool fitsTheDesign(const QFont &font)
{
    return fitsAll(designCaptions(), font);
}

QFont face()
{
    if (!chosen())
        chosen() = choose(candidates().isEmpty() ? defaultCandidates() : candidates());
    return *chosen();
}

void setCandidates(const QStringList &families)
{
    candidates() = families;
    chosen().reset();
}

} // namespace DesignFont
