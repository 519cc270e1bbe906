#include "ui/DesignFont.h"

#include "common/AppInfo.h"
#include "common/VersionInfo.h"
#include "common/modCommonFunctions.h"
#include "ui/FormDesign.h"
#include "ui/frmAbout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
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
constexpr qreal PointSizeStep = 0.25;

// How a caption stands in its place, which decides the room its text has.
enum class Kind { Label, WrappedLabel, CheckBox, Button, Frame };

struct Caption
{
    QString text;
    float width; // twips
    float height;
    Kind kind;
    bool bold = false;
};

// A frame's caption stands on its top line, above its controls, which begin this far below it.
constexpr float FrameCaptionHeight = 240;

// The captions the windows' design places in boxes of a fixed size. Frames' captions are bold.
std::vector<Caption> designCaptions()
{
    std::vector<Caption> captions;
    for (const char *text : {"Address:", "Station:", "SysOp:", "Location:", "Phone:", "Speed:", "Flags:"})
        captions.push_back({QLatin1StringView(text), 675, 195, Kind::Label});
    // The values beside them, bold: the entry's texts take the window's width, but only the
    // labels' height, as the design's first text shows.
    captions.push_back({QStringLiteral("Fido Address"), 5655, 195, Kind::Label, true});
    for (const char *text : {"Nodelist Tree", "Node Search", "Node Information"})
        captions.push_back({QLatin1StringView(text), 6615, FrameCaptionHeight, Kind::Frame, true});
    captions.push_back({QStringLiteral("Search"), 1095, 375, Kind::Button});

    for (const char *text : {"Zones", "Regions", "Hosts", "Nodes"})
        captions.push_back({QLatin1StringView(text), 975, 255, Kind::CheckBox});
    captions.push_back({QStringLiteral("Load Last File on Startup"), 2175, 255, Kind::CheckBox});
    captions.push_back({QStringLiteral("Allow Network Tests"), 2175, 255, Kind::CheckBox});
    captions.push_back({QStringLiteral("Own Address:"), 2175, 255, Kind::Label});
    for (const char *text : {"Show Station Names", "Miscellaneous", "Network Tests"})
        captions.push_back({QLatin1StringView(text), 2415, FrameCaptionHeight, Kind::Frame, true});
    for (const char *text : {"OK", "Cancel"})
        captions.push_back({QLatin1StringView(text), 1095, 375, Kind::Button});

    captions.push_back({frmAbout::titleText(), 4815, 195, Kind::Label});
    captions.push_back({QString::fromUtf16(AppInfo::Description), 4815, 255, Kind::Label});
    captions.push_back({modCommonFunctions::trimBlanks(VersionInfo::legalCopyright()), 4815, 255, Kind::Label});
    captions.push_back({frmAbout::disclaimerText(), 4935, 495, Kind::WrappedLabel});
    captions.push_back({QString::fromUtf16(AppInfo::ShownWebAddress), 3615, 255, Kind::Label});
    return captions;
}

// The screen the windows are laid out on, as their controls see it: twips become pixels at its
// logical DPI, and text is measured at that DPI too, which the default DPI of fonts need not be
// (a program may ask for fonts of 96 DPI on any screen).
class Screen
{
public:
    Screen()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        m_dpiX = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
        m_dpiY = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
        m_device.setDotsPerMeterX(qRound(m_dpiX / InchesPerMeter));
        m_device.setDotsPerMeterY(qRound(m_dpiY / InchesPerMeter));
    }

    QSize pixels(float widthTwips, float heightTwips) const
    {
        return {FormDesign::pixelsAt(widthTwips, m_dpiX), FormDesign::pixelsAt(heightTwips, m_dpiY)};
    }

    QFontMetrics metrics(const QFont &font) const { return QFontMetrics(font, &m_device); }

private:
    static constexpr qreal InchesPerMeter = 0.0254;

    int m_dpiX;
    int m_dpiY;
    QImage m_device{1, 1, QImage::Format_Mono};
};

// The font in the weights the captions are shown in, measured on the screen.
struct Metrics
{
    Metrics(const QFont &font, const Screen &screen)
        : regular(screen.metrics(font))
        , bold(screen.metrics([&font] {
            QFont boldFont = font;
            boldFont.setBold(true);
            return boldFont;
        }()))
    {
    }

    QFontMetrics regular;
    QFontMetrics bold;
};

// Whether the caption shows whole in its place: its text within the place's width, and the
// ascent and descent of its font within the height its text is drawn in (a line drawn lower
// loses its descenders).
bool fits(const Caption &caption, const Metrics &fonts, const Screen &screen)
{
    const QFontMetrics &metrics = caption.bold ? fonts.bold : fonts.regular;
    const QSize place = screen.pixels(caption.width, caption.height);
    const int textWidth = metrics.horizontalAdvance(caption.text);
    const int textHeight = metrics.height();
    const QStyle *style = QApplication::style();
    switch (caption.kind) {
    case Kind::Label:
        return textWidth <= place.width() && textHeight <= place.height();
    case Kind::WrappedLabel:
        return metrics.boundingRect(QRect(QPoint(), place), Qt::TextWordWrap, caption.text).height() <= place.height();
    case Kind::CheckBox: {
        // The text, the box, the gap and the focus frame, as the check box works out its own size.
        QStyleOptionButton option;
        option.text = caption.text;
        option.fontMetrics = metrics;
        const QSize text = style->itemTextRect(metrics, QRect(), Qt::TextShowMnemonic, false, caption.text).size();
        const QSize needed = style->sizeFromContents(QStyle::CT_CheckBox, &option, text, nullptr);
        option.rect = QRect(QPoint(), place);
        return needed.width() <= place.width()
            && textHeight <= style->subElementRect(QStyle::SE_CheckBoxContents, &option, nullptr).height();
    }
    case Kind::Button: {
        QStyleOptionButton option;
        option.text = caption.text;
        option.fontMetrics = metrics;
        option.rect = QRect(QPoint(), place);
        return textWidth + 2 * style->pixelMetric(QStyle::PM_ButtonMargin) <= place.width()
            && textHeight <= style->subElementRect(QStyle::SE_PushButtonContents, &option, nullptr).height();
    }
    case Kind::Frame:
        // The caption stands 6 pixels in, with 2 on either side (FormDesign::makeDesignFrame).
        return textWidth + 2 * (6 + 2) <= place.width() && textHeight <= place.height();
    }
    return false;
}

bool fitsAll(const std::vector<Caption> &captions, const Screen &screen, const QFont &font)
{
    const Metrics metrics(font, screen);
    for (const Caption &caption : captions) {
        if (!fits(caption, metrics, screen))
            return false;
    }
    return true;
}

QFont designFont(const QString &family, qreal pointSize = DesignPointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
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

// The first of the families the system has, else the face it gives for the first.
QString installedFamily(const QStringList &families)
{
    for (const QString &family : families) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return QFontInfo(designFont(families.value(0))).family();
}

// The family at this size with the widest stretch at which every caption fits; none when the
// captions do not fit even at the narrowest stretch (too wide, or too high for their places).
std::optional<QFont> widestFitting(const std::vector<Caption> &captions, const Screen &screen, const QString &family,
                                   qreal pointSize)
{
    const auto condensed = [&](int stretch) {
        QFont font = designFont(family, pointSize);
        font.setStretch(stretch);
        return font;
    };
    if (!fitsAll(captions, screen, condensed(NarrowestStretch)))
        return std::nullopt;
    // Captions narrow as the stretch goes down; their height stays.
    int fitting = NarrowestStretch;
    int tooWide = QFont::Unstretched;
    while (tooWide - fitting > 1) {
        const int middle = (fitting + tooWide) / 2;
        if (fitsAll(captions, screen, condensed(middle)))
            fitting = middle;
        else
            tooWide = middle;
    }
    return condensed(fitting);
}

QFont choose(const QStringList &families)
{
    const std::vector<Caption> captions = designCaptions();
    const Screen screen;
    // A name the system does not have gives some other face: what counts is the face measured.
    for (const QString &family : families) {
        const QFont font = designFont(QFontInfo(designFont(family)).family());
        if (fitsAll(captions, screen, font))
            return font;
    }

    // None fits as it is: the installed one at the largest size at which it can be narrowed to fit.
    const QString base = installedFamily(families);
    for (qreal size = DesignPointSize; size >= SmallestPointSize; size -= PointSizeStep) {
        if (std::optional<QFont> font = widestFitting(captions, screen, base, size))
            return *font;
    }
    QFont font = designFont(base, SmallestPointSize);
    font.setStretch(NarrowestStretch);
    return font;
}

} // namespace

bool fitsTheDesign(const QFont &font)
{
    return fitsAll(designCaptions(), Screen(), font);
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
