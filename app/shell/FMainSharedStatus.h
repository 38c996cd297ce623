#pragma once
// The six-panel status bar of the main window, its layout rules, the title texts, and how the
// client's background picture is fitted into the window.

#include <QtCore/QDateTime>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>

namespace FMainSharedStatus {

inline constexpr int PanelCount = 6;
using TPanelWidths = std::array<int, PanelCount>;

// Widths at creation: name and version, update notice (0 while no new version is known), date and
// time, client, user, and one for the derived window.
TPanelWidths DesignedWidths();

// Panel 0 takes what the others leave, at least 120 (times scale / 100 when scale is not 100);
// when that does not fit, panels 1, 4 and 5 give up equal shares, never 2 and 3; panel 0 is never
// narrower than 100.
void PanelNullAnpassen(TPanelWidths& widths, int barWidth, int scale);

// The text of the time panel: "dd.MM.yyyy hh:mm".
QString ZeitText(const QDateTime& now);
// The offset of the update notice's text inside its panel at a display scale.
QPoint UpdateTextOffset(int scale);

// Where a picture is drawn in an area: kind 0 unscaled and centred, kind 1 fitted inside keeping
// its proportions, any other kind covering the area, centred.
QRect BildRechteck(QSize picture, QSize area, int darstellungsArt);

// What the background of the client area shows. The client's display settings and the
// installation fill it through the source below; the shell adds whether a client is open and the
// read-only mode.
struct THintergrund {
    bool MandantOffen = false;
    bool FarbeAktiv = false;
    QColor Farbe;
    bool BildAktiv = false;
    QImage Bild;
    int BildDarstellungsArt = 0;
    bool Replikat = false;
    QString Matchcode;
    QString Bezeichnung;
    bool NurLesen = false;
    // The corner logo (the image store's collection of it, loaded by the source).
    QImage Logo;
};
// Unset: a plain background without client colours or picture.
std::function<THintergrund()>& HintergrundQuelle();
// Opens a web address for the user (the desktop's browser unless replaced).
std::function<void(const QUrl&)>& AdresseOeffnen();
// The frame around the client area.
inline constexpr int HintergrundRahmenFarbe = 9388333;
// The whole background of an area of that size: fill, picture, corner logo, frame and the
// replica and read-only notes, in the colours of the image store.
QImage HintergrundMalen(QSize area, const THintergrund& h);
// Where the corner logo sits in the client area: 8 pixels from the left and the bottom.
QRect LogoRechteck(QSize area, QSize logo);

// Application title "%s [%d %s | %s]" and the client and user panel texts.
QString AnwendungsTitel(const QString& savedTitle, int mandantNr, const QString& matchcode, const QString& login);
QString MandantPanelText(int mandantNr, const QString& matchcode);
QString BenutzerPanelText(const QString& login);

} // namespace FMainSharedStatus

// The bar itself: panels painted left to right with their texts; double clicks are reported by
// what they ask for.
class TMainStatusBar : public QWidget {
    Q_OBJECT
public:
    enum TDoppelklick { dkSystemInfo, dkNeuAnmelden, dkNeuAnmeldenMandant, dkNichts };

    explicit TMainStatusBar(QWidget* parent = nullptr);

    QString PanelText(int i) const { return m_texts.at(size_t(i)); }
    void SetPanelText(int i, const QString& text);
    int PanelWidth(int i) const { return m_widths.at(size_t(i)); }
    void SetPanelWidth(int i, int width);
    const FMainSharedStatus::TPanelWidths& Widths() const { return m_widths; }

    // Writes the time panel when its text changed; returns whether it wrote.
    bool ZeitAnzeigen(const QDateTime& now);
    int ZeitSchreibvorgaenge() const { return m_timeWrites; }

    // The client panel's colour (invalid: the bar's own).
    void SetMandantFarbe(const QColor& c);
    QColor MandantFarbe() const { return m_mandantFarbe; }
    void SetScale(int scale) { m_scale = scale; }
    // Panel under x (running sums of the widths); -1 right of the last one.
    int PanelAt(int x) const;
    TDoppelklick DoppelklickAuf(int x) const;
    // What the shell does for a double click on the panel (-1: right of the last one).
    static TDoppelklick DoppelklickAufPanel(int panel);

signals:
    // The panel double-clicked (-1: right of the last one); the window decides what it does.
    void Doppelklick(int panel);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    FMainSharedStatus::TPanelWidths m_widths;
    std::array<QString, FMainSharedStatus::PanelCount> m_texts;
    QColor m_mandantFarbe;
    int m_scale = 100;
    int m_timeWrites = 0;
};
