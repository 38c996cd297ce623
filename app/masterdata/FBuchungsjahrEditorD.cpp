/*
 * Shows all fiscal years as coloured bars on a time axis and lets the user drag, split, merge,
 * delete and add them. The work happens on a TBuchungsjahrList read in the constructor; nbOkClick
 * checks it and writes it to the database. dsBuchungsjahr is a copy of the year at index aktBJI,
 * shown in the fields below the bars, and typed values reach the list through nbUebernehmenClick.
 * Bars and ruler are drawn from the list's Scale and LeftDateTime, so changes to the list are
 * followed by neuZeichnen and ScrollbarEinrichten.
 */
#include "app/masterdata/FBuchungsjahrEditorD.h"

#include "app/masterdata/BuchungsjahrListe.h"
#include "app/masterdata/Buchungsjahrregeln.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/records/SSTypes.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Width of the bar area in pixels: the initial view fits every year into it.
constexpr int bjeBreite = 720;

// The fill of a bar, the light tone for its top and left edges and the dark tone for the inner
// line at the bottom and right, which together make the bar look raised.
struct TBJEFarben {
    QColor fuellung, hell, dunkel;
};

const TBJEFarben bjeSchema[4] = {
    {QColor(220, 30, 130), QColor(235, 90, 160), QColor(160, 20, 90)},
    {QColor(30, 240, 140), QColor(110, 250, 180), QColor(10, 175, 100)},
    {QColor(30, 100, 200), QColor(110, 165, 235), QColor(20, 80, 150)},
    {QColor(170, 250, 5), QColor(213, 255, 130), QColor(110, 170, 0)},
};

// A paint box: its painting and mouse work belong to the form.
class TBJEPaintBox : public QWidget {
public:
    TBJEPaintBox(TfmBuchungsjahrEditorD* form, QWidget* parent, bool lineal) : QWidget(parent), fForm(form), fLineal(lineal)
    {
        // Without tracking Qt sends move events only while a button is held. The bars need them at
        // all times, since hovering shows the year under the pointer; the ruler has nothing to
        // show.
        setMouseTracking(!lineal);
    }

protected:
    void paintEvent(QPaintEvent*) override { fLineal ? fForm->ZeichneLineal(this) : fForm->ZeichneJahre(this); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && isEnabled())
            TApplication::Instance().Guard(fForm, [this, x = int(e->position().x())] { fForm->MausDruck(x); });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (isEnabled())
            TApplication::Instance().Guard(fForm, [this, x = int(e->position().x())] { fForm->MausBewegung(x); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            fForm->MausLos();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && isEnabled())
            TApplication::Instance().Guard(fForm, [this] { fForm->MausDoppelklick(); });
    }

private:
    TfmBuchungsjahrEditorD* fForm;
    bool fLineal;
};

// Draws a horizontal arrow on a transparent 16 by 16 pixmap. The hot spot is the tip, x 14 for
// right and x 2 for left, so the reported position is where the arrow points.
QCursor bjePfeil(bool rechts)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 2));
    g.drawLine(2, 8, 14, 8);
    const int spitze = rechts ? 14 : 2, zurueck = rechts ? 9 : 7;
    g.drawLine(spitze, 8, zurueck, 3);
    g.drawLine(spitze, 8, zurueck, 13);
    g.end();
    return QCursor(p, spitze, 8);
}

QDate bjeDatum(TDateEditEx* e) { return BJRegeln::Datum(e->GetAsDateTime()); }
void bjeSetzen(TDateEditEx* e, const QDate& d) { e->SetAsDateTime(d.isValid() ? TDateTime::FromDate(d) : TDateTime()); }
// Needs a valid start date. It counts from the first of the start month, so 15.03.2024 gives
// 31.08.2024.
QDate bjeHalbjahr(const QDate& von) { return QDate(von.year(), von.month(), 1).addMonths(6).addDays(-1); }

} // namespace

TfmBuchungsjahrEditorD::TfmBuchungsjahrEditorD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmBuchungsjahrEditorD"));
    setWindowTitle(QStringLiteral("Buchungsjahr Editor"));
    auto* vl = new QVBoxLayout(this);

    auto* werkzeuge = new QHBoxLayout;
    vl->addLayout(werkzeuge);
    // A button group is exclusive by default, so choosing one tool releases the previous one.
    auto* gruppe = new QButtonGroup(this);
    auto tool = [&](const char* name, const QString& caption, TEditorTool t) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setCheckable(true);
        gruppe->addButton(b);
        werkzeuge->addWidget(b);
        ConnectGuarded(b, &QToolButton::clicked, [this, t] { sbClick(t); });
        return b;
    };
    sbNormal = tool("sbNormal", QStringLiteral("Ändern"), etNormal);
    sbSchere = tool("sbSchere", QStringLiteral("Teilen"), etSchneiden);
    sbLoeschen = tool("sbLoeschen", QStringLiteral("Löschen"), etLoeschen);
    sbLoeschen2 = tool("sbLoeschen2", QStringLiteral("Zusamm"), etZusammenfuehren);
    // setChecked does not emit clicked, so this only marks the button and does not go through
    // sbClick.
    sbNormal->setChecked(true);
    werkzeuge->addStretch();
    nbNeu2 = new QPushButton(QStringLiteral("<-- Neu"), this);
    nbNeu2->setObjectName(QStringLiteral("nbNeu2"));
    nbNeu = new QPushButton(QStringLiteral("Neu -->"), this);
    nbNeu->setObjectName(QStringLiteral("nbNeu"));
    werkzeuge->addWidget(nbNeu2);
    werkzeuge->addWidget(nbNeu);
    ConnectGuarded(nbNeu2, &QPushButton::clicked, [this] { nbNeuClick(false); });
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { nbNeuClick(true); });

    auto* balken = new QHBoxLayout;
    vl->addLayout(balken);
    auto* links = new QVBoxLayout;
    balken->addLayout(links);
    ppRuler = new TBJEPaintBox(this, this, true);
    ppRuler->setObjectName(QStringLiteral("ppRuler"));
    ppRuler->setFixedSize(bjeBreite, 45);
    pnBuchungsjahre = new QWidget(this);
    pnBuchungsjahre->setObjectName(QStringLiteral("pnBuchungsjahre"));
    auto* pl = new QVBoxLayout(pnBuchungsjahre);
    pl->setContentsMargins(0, 0, 0, 0);
    ppBuchungsjahre = new TBJEPaintBox(this, pnBuchungsjahre, false);
    ppBuchungsjahre->setObjectName(QStringLiteral("ppBuchungsjahre"));
    ppBuchungsjahre->setFixedSize(bjeBreite, 60);
    pl->addWidget(ppBuchungsjahre);
    sbBuchungsjahre = new QScrollBar(Qt::Horizontal, this);
    sbBuchungsjahre->setObjectName(QStringLiteral("sbBuchungsjahre"));
    sbBuchungsjahre->setPageStep(30);
    links->addWidget(ppRuler);
    links->addWidget(pnBuchungsjahre);
    links->addWidget(sbBuchungsjahre);
    sbScale = new QScrollBar(Qt::Vertical, this);
    sbScale->setObjectName(QStringLiteral("sbScale"));
    sbScale->setRange(1, 99);
    sbScale->setValue(50);
    sbScale->setPageStep(5);
    balken->addWidget(sbScale);
    // The scroll bars are connected after their range and value are set. Both handlers use
    // buchungsjahrliste, which is created further down, so an earlier signal would reach a null
    // pointer.
    connect(sbBuchungsjahre, &QScrollBar::valueChanged, this, [this](int p) { sbBuchungsjahreChange(p); });
    connect(sbScale, &QScrollBar::valueChanged, this, [this](int p) { sbScaleChange(p); });

    auto* detail = new QHBoxLayout;
    vl->addLayout(detail);
    auto* form = new QFormLayout;
    detail->addLayout(form);
    auto datum = [&](const char* name, const QString& caption, bool leer) {
        auto* e = new TDateEditEx(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEmptyDate(leer);
        auto* l = new QLabel(caption, this);
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    edVonDatum = datum("edVonDatum", QStringLiteral("&Von Datum:"), true);
    edBisDatum = datum("edBisDatum", QStringLiteral("&Bis Datum:"), false);
    edHalbjahresdatumAFA = datum("edHalbjahresdatumAFA", QStringLiteral("A&fA Halbjahr:"), false);
    edBelegdatumssperre = datum("edBelegdatumssperre", QStringLiteral("Belegdatums&sperre:"), true);
    edAbschlussdatum = datum("edAbschlussdatum", QStringLiteral("&Abschlußdatum:"), true);
    // The hidden field still carries the closing date: detailAnzeigen fills it and
    // nbUebernehmenClick writes it back into the record.
    edAbschlussdatum->setVisible(false);
    form->labelForField(edAbschlussdatum)->setVisible(false);
    auto* afa = new QGroupBox(QStringLiteral("AfA:"), this);
    auto* al = new QVBoxLayout(afa);
    auto radio = [&](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, afa);
        r->setObjectName(QString::fromLatin1(name));
        al->addWidget(r);
        // Uses clicked and not toggled, so that detailAnzeigen can set the buttons without
        // cbAfaClick changing the dates it has just filled in.
        ConnectGuarded(r, &QRadioButton::clicked, [this] { cbAfaClick(); });
        return r;
    };
    cbKeineAfa = radio("cbKeineAfa", QStringLiteral("Keine"));
    cbHalbjaehrig = radio("cbHalbjaehrig", QStringLiteral("Halbjährige"));
    cbGanzjaehrig = radio("cbGanzjaehrig", QStringLiteral("Ganzjährige"));
    detail->addWidget(afa);
    auto* knoepfe = new QVBoxLayout;
    detail->addLayout(knoepfe);
    nbUebernehmen = new QPushButton(QStringLiteral("&Übernehmen"), this);
    nbUebernehmen->setObjectName(QStringLiteral("nbUebernehmen"));
    nbAbbruch2 = new QPushButton(QStringLiteral("Abb&rechen"), this);
    nbAbbruch2->setObjectName(QStringLiteral("nbAbbruch2"));
    knoepfe->addWidget(nbUebernehmen);
    knoepfe->addWidget(nbAbbruch2);
    knoepfe->addStretch();
    ConnectGuarded(nbUebernehmen, &QPushButton::clicked, [this] { nbUebernehmenClick(); });
    ConnectGuarded(nbAbbruch2, &QPushButton::clicked, [this] { nbAbbruch2Click(); });
    edBisDatum->installEventFilter(this);

    auto* unten = new QHBoxLayout;
    vl->addLayout(unten);
    cbGeloeschteLoeschen = new QCheckBox(QStringLiteral("Als gelöscht markierte Datensätze löschen"), this);
    cbGeloeschteLoeschen->setObjectName(QStringLiteral("cbGeloeschteLoeschen"));
    unten->addWidget(cbGeloeschteLoeschen);
    unten->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    unten->addWidget(nbOk);
    unten->addWidget(nbCancel);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setObjectName(QStringLiteral("miAbbrechen"));
    connect(esc, &QShortcut::activated, nbCancel, &QPushButton::click);

    // Opening: the whole period fills the area with a tenth of its span as margin on each side.
    buchungsjahrliste = std::make_unique<TBuchungsjahrList>();
    buchungsjahrliste->ReadFromDB();
    dsBuchungsjahr = std::make_unique<TBuchungsjahr>();
    dsBuchungsjahr->Init();
    TBuchungsjahrList& l = *buchungsjahrliste;
    // A span of 365 days starts the view 37 days before the first date and gives 720 / (365 + 73),
    // about 1.64 pixels per day. An empty list is treated as a span of 365 days beginning today.
    const qint64 a = l.Count() ? l.FirstDate().daysTo(l.LastDate()) : 365;
    l.LeftDateTime = (l.Count() ? l.FirstDate() : QDate::currentDate()).addDays(-qRound(a / 10.0));
    FirstScale = double(bjeBreite) / double(a + qRound(a / 5.0));
    l.Scale = FirstScale;
    // Needs LeftDateTime and Scale in place, because it works out pixel positions from the list.
    ScrollbarEinrichten();
    editModus(false);
    detailAnzeigen();
}

TfmBuchungsjahrEditorD::~TfmBuchungsjahrEditorD() = default;

bool TfmBuchungsjahrEditorD::eventFilter(QObject* o, QEvent* e)
{
    if (o == edBisDatum && e->type() == QEvent::FocusIn)
        edBisDatumEnter();
    return TFormBase::eventFilter(o, e);
}

// Adding 1000 keeps the sum from going negative for offsets down to -1000, since % would then give
// a negative index into bjeSchema. The result lies between 0 and 2, and adjacent bars get
// different colours.
int TfmBuchungsjahrEditorD::Farbschema(int i) const { return (i + buchungsjahrliste->ColorIndexInc() + 1000) % 3; }

// Fits the scroll range to the period of the years plus a tenth on each side, widened where needed
// so that the current view stays inside it. With x0 = -200, x1 = 1000 and a width of 720 the
// limits are -200 and 280, so the range is 0 to 480 and the value 200.
void TfmBuchungsjahrEditorD::ScrollbarEinrichten()
{
    TBuchungsjahrList& l = *buchungsjahrliste;
    // With no years there are no dates to measure, and the scroll bar keeps its state.
    if (!l.Count())
        return;
    const qint64 m = qRound(l.FirstDate().daysTo(l.LastDate()) / 10.0);
    const int x0 = int(std::trunc(l.CalcPosition(l.FirstDate().addDays(-m))));
    const int x1 = int(std::trunc(l.CalcPosition(l.LastDate().addDays(m))));
    const int lo = std::min(0, x0);
    const int hi = std::max(0, x1 - ppBuchungsjahre->width());
    // setRange and setValue can emit valueChanged. Without this flag sbBuchungsjahreChange would
    // take that as scrolling by the user and move the view.
    sbAntirekurs = true;
    sbBuchungsjahre->setRange(0, hi - lo);
    sbBuchungsjahre->setValue(-lo);
    sbAntirekurs = false;
    // Scrolling is measured from this position, so it must match the value just set.
    ScrollStartPos = -lo;
}

void TfmBuchungsjahrEditorD::sbBuchungsjahreChange(int position)
{
    if (sbAntirekurs)
        return;
    TBuchungsjahrList& l = *buchungsjahrliste;
    // The scrolled distance in pixels is turned into a date: moving from 200 to 230 makes the date
    // now at pixel 30 the new left edge.
    l.LeftDateTime = l.CalcDate(position - ScrollStartPos);
    ScrollStartPos = position;
    neuZeichnen();
}

void TfmBuchungsjahrEditorD::sbScaleChange(int position)
{
    TBuchungsjahrList& l = *buchungsjahrliste;
    const double s = l.Scale;
    // This date and the one at the left edge are read before LeftDateTime and Scale change, so
    // both come from the old view.
    const QDate c = l.CalcDate(ppBuchungsjahre->width() / 2.0);
    const QDate links = l.CalcDate(0);
    // Position 50 gives the opening scale, 25 doubles it and 99 roughly halves it. The scroll bar
    // starts at 1, which rules out a division by zero.
    const double neu = FirstScale / (position / 50.0);
    l.LeftDateTime = l.LeftDateTime.addDays(qRound((neu - s) / s * double(links.daysTo(c))));
    l.Scale = neu;
    fPositionScale = position;
    ScrollbarEinrichten();
    neuZeichnen();
}

void TfmBuchungsjahrEditorD::neuZeichnen()
{
    ppRuler->update();
    ppBuchungsjahre->update();
}

// Draws the ticks from 1 January of the year at the left edge, which may lie left of the visible
// area, up to the right edge of the box.
void TfmBuchungsjahrEditorD::ZeichneLineal(QWidget* box)
{
    TBuchungsjahrList& l = *buchungsjahrliste;
    QPainter g(box);
    g.fillRect(box->rect(), box->palette().color(QPalette::Window));
    const int y = l.CalcDate(0).year();
    // Estimates the width of a year as twelve times that of January. It decides how many months
    // lie between ticks: at 0.3 pixels per day it is about 112 pixels and a tick comes every 3
    // months, at 1.64 about 610 and every month gets one.
    const double w = 12 * (l.CalcPosition(QDate(y, 2, 1)) - l.CalcPosition(QDate(y, 1, 1)));
    const int schritt = w < 50 ? 12 : w < 100 ? 6 : w < 200 ? 3 : 1;
    const int unten = box->height();
    g.setPen(Qt::black);
    for (QDate d(y, 1, 1); l.CalcPosition(d) < box->width(); d = d.addMonths(schritt)) {
        const int x = int(std::trunc(l.CalcPosition(d)));
        g.drawLine(x, unten - 10, x, unten);
        // January gets a tick of double width and the year number above the month number.
        if (d.month() == 1) {
            g.drawLine(x + 1, unten - 10, x + 1, unten);
            g.drawText(x + 2, unten - 40 + g.fontMetrics().ascent(), QString::number(d.year()));
        }
        g.drawText(x + 2, unten - 20 + g.fontMetrics().ascent(), QString::number(d.month()));
    }
}

void TfmBuchungsjahrEditorD::ZeichneJahre(QWidget* box)
{
    TBuchungsjahrList& l = *buchungsjahrliste;
    QPainter g(box);
    const QColor grund = box->palette().color(QPalette::Window);
    const int h = box->height();
    for (int i = 0; i < l.Count(); ++i) {
        const int x0 = int(std::trunc(l.StartPos(i)));
        // The bar ends one pixel before the stop position, which leaves that pixel to a bar that
        // starts there.
        const int x1 = int(std::trunc(l.StopPos(i))) - 1;
        if (i == 0)
            g.fillRect(0, 0, std::max(0, x0), h, grund);
        const TBJEFarben& f = bjeSchema[Farbschema(i)];
        // A year narrower than a pixel at a small scale is still drawn one pixel wide.
        const QRect r(x0, 0, std::max(1, x1 - x0 + 1), h);
        g.fillRect(r, f.fuellung);
        g.setPen(f.hell);
        g.drawLine(r.left(), r.top(), r.right(), r.top());
        g.drawLine(r.left(), r.top(), r.left(), r.bottom());
        g.setPen(Qt::black);
        g.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        g.drawLine(r.right(), r.top(), r.right(), r.bottom());
        g.setPen(f.dunkel);
        g.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        g.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
        QString text;
        // X marks a year for which LoeschenMitDaten() is set and N one without HasPB(); a bar can
        // carry both as XN.
        if (l.Item(i).LoeschenMitDaten())
            text += u'X';
        if (!l.Item(i).HasPB())
            text += u'N';
        if (!text.isEmpty()) {
            g.setPen(Qt::black);
            g.drawText(r, Qt::AlignCenter, text);
        }
        if (i == l.Count() - 1 && x1 + 1 < box->width())
            g.fillRect(x1 + 1, 0, box->width() - x1 - 1, h, grund);
    }
    // Dark red lines mark the first and last booking date on top of the bars, so they are drawn
    // last. An invalid date gets no line.
    g.setPen(QColor(128, 0, 0));
    for (const QDate& d : {l.FirstBuchungsDate(), l.LastBuchungsDate()})
        if (d.isValid()) {
            const int x = int(std::trunc(l.CalcPosition(d)));
            g.drawLine(x, 0, x, h);
        }
}

// Starts a drag or applies the current tool. A border under the pointer wins over every tool: it
// is remembered in MouseItem and moved by MausBewegung, and the tool is not applied. Splitting,
// deleting and merging act at once on the press.
void TfmBuchungsjahrEditorD::MausDruck(int x)
{
    TBuchungsjahrList& l = *buchungsjahrliste;
    MouseDown = true;
    MouseStartPos = x;
    MouseItem = l.GetItemAtBorder(x, MouseIsStart);
    if (MouseItem >= 0)
        return;
    const int i = l.ItemAt(x);
    MouseMoveItem = -1;
    if (i < 0)
        return;
    bool geaendert = true;
    switch (currTool) {
    case etSchneiden: l.SplitBuchungsjahrAtPos(i, x); break;
    case etLoeschen: l.Kill(i, true); break;
    case etZusammenfuehren: l.ConcatAT(i, x); break;
    // The normal tool changes nothing yet; it notes the year so that MausBewegung can move it as a
    // whole.
    case etNormal:
        MouseMoveItem = i;
        geaendert = false;
        break;
    }
    if (geaendert) {
        neuZeichnen();
        ScrollbarEinrichten();
        // The index is looked up again, because splitting, deleting or merging can put a different
        // year, or none, under the pointer.
        zeigeJahr(l.ItemAt(x));
    }
}

// Handles four cases in order of priority: dragging a border, moving a whole year, holding the
// button after another action, and plain hovering. The first three need MouseDown, so the cursor
// shapes for the tools are chosen only while hovering.
void TfmBuchungsjahrEditorD::MausBewegung(int x)
{
    TBuchungsjahrList& l = *buchungsjahrliste;
    if (MouseDown && MouseItem >= 0) {
        ppBuchungsjahre->setCursor(Qt::SplitHCursor);
        // The dates are copied beforehand because the bars are redrawn only if the drag changed
        // one of them; a small pixel step may leave both as they were.
        const QDate von = l.Item(MouseItem).Von(), bis = l.Item(MouseItem).Bis();
        MouseIsStart ? l.SetStartPos(MouseItem, x) : l.SetStopPos(MouseItem, x);
        if (von != l.Item(MouseItem).Von() || bis != l.Item(MouseItem).Bis())
            neuZeichnen();
        ScrollbarEinrichten();
        zeigeJahr(MouseItem);
        return;
    }
    if (MouseDown && currTool == etNormal && MouseMoveItem >= 0) {
        if (l.MoveBuchungsjahr(MouseMoveItem, x - MouseStartPos)) {
            // The start position moves on only after a successful move, so small steps add up.
            // Starting at 100, pointer positions 101 and 102 ask for 1 and then 2 pixels while the
            // list still refuses.
            MouseStartPos = x;
            zeigeJahr(MouseMoveItem);
            neuZeichnen();
            ScrollbarEinrichten();
        }
        return;
    }
    if (MouseDown) {
        // After a press that did not start a drag, the fields just follow the year under the
        // pointer.
        zeigeJahr(l.ItemAt(x));
        return;
    }
    // A local flag, so hovering leaves MouseIsStart to the drag that MausDruck sets up.
    bool start = false;
    const int rand = l.GetItemAtBorder(x, start);
    if (rand >= 0) {
        ppBuchungsjahre->setCursor(Qt::SplitHCursor);
        zeigeJahr(rand);
        return;
    }
    const int i = l.ItemAt(x);
    ppBuchungsjahre->setCursor(Qt::ArrowCursor);
    zeigeJahr(i);
    if (i < 0)
        return;
    switch (currTool) {
    case etSchneiden: ppBuchungsjahre->setCursor(Qt::UpArrowCursor); break;
    case etLoeschen: ppBuchungsjahre->setCursor(Qt::PointingHandCursor); break;
    // The arrow points right from the middle of the bar onwards. With a bar from 100 to 300, x =
    // 150 gives a left arrow and x = 200 a right one.
    case etZusammenfuehren: ppBuchungsjahre->setCursor(bjePfeil(x - l.StartPos(i) >= l.StopPos(i) - x)); break;
    case etNormal: break;
    }
}

void TfmBuchungsjahrEditorD::MausLos()
{
    // Clearing MouseDown is enough to stop a move as well, since MausBewegung tests it before
    // looking at MouseMoveItem.
    MouseDown = false;
    MouseItem = -1;
}

void TfmBuchungsjahrEditorD::MausDoppelklick()
{
    if (currTool != etNormal)
        return;
    // The first press of a double click has gone through MausDruck, so drag state is cleared
    // before editModus disables the bars and they stop receiving mouse events.
    MausLos();
    MouseMoveItem = -1;
    // A double click beside the bars has no year to edit.
    if (aktBJI >= 0)
        editModus(true);
}

void TfmBuchungsjahrEditorD::sbClick(TEditorTool tool) { currTool = tool; }

void TfmBuchungsjahrEditorD::nbNeuClick(bool dahinter)
{
    dahinter ? buchungsjahrliste->AddNewWithAutocreate() : buchungsjahrliste->AddNewWithAutocreateVorher();
    neuZeichnen();
    ScrollbarEinrichten();
}

// Copies the year into dsBuchungsjahr, so the fields do not work on the list's own record. An
// index outside the list, such as the one for empty space, becomes -1 with a blank record.
void TfmBuchungsjahrEditorD::zeigeJahr(int i)
{
    if (i >= 0 && i < buchungsjahrliste->Count())
        dsBuchungsjahr->Assign(&buchungsjahrliste->Item(i).Buchungsjahr());
    else {
        i = -1;
        dsBuchungsjahr->Init();
    }
    aktBJI = i;
    detailAnzeigen();
}

void TfmBuchungsjahrEditorD::detailAnzeigen()
{
    const TBuchungsjahr& r = *dsBuchungsjahr;
    // Without a year the date fields are emptied, whatever defaults Init put into the record.
    const bool da = aktBJI >= 0;
    bjeSetzen(edVonDatum, da ? BJRegeln::Datum(r.LVon_Datum()) : QDate());
    bjeSetzen(edBisDatum, da ? BJRegeln::Datum(r.LBis_Datum()) : QDate());
    bjeSetzen(edHalbjahresdatumAFA, da ? BJRegeln::Datum(r.LHalbjahresdatum()) : QDate());
    bjeSetzen(edBelegdatumssperre, da ? BJRegeln::Datum(r.LBelegdatum_Sperre()) : QDate());
    bjeSetzen(edAbschlussdatum, da ? BJRegeln::Datum(r.LAbschlussdatum()) : QDate());
    const TAfaModus m = r.LAfaModus_Nr();
    cbKeineAfa->setChecked(da && m == amKeine);
    cbHalbjaehrig->setChecked(da && m == amHalbjaehrig);
    cbGanzjaehrig->setChecked(da && m == amGanzjaehrig);
}

// Switches between working on the bars and typing in the fields, so that one of the two is open at
// a time.
void TfmBuchungsjahrEditorD::editModus(bool an)
{
    fEditModus = an;
    for (QWidget* w : std::initializer_list<QWidget*>{edVonDatum, edBisDatum, edBelegdatumssperre, edAbschlussdatum, cbKeineAfa,
                                                      cbHalbjaehrig, cbGanzjaehrig, nbUebernehmen, nbAbbruch2})
        w->setEnabled(an);
    // In half-yearly mode the half-year date is derived from the end date and stays closed even
    // while editing.
    edHalbjahresdatumAFA->setEnabled(an && !cbHalbjaehrig->isChecked());
    // Hovering over the bars refills the fields through zeigeJahr, so enabled bars would wipe out
    // typed values.
    pnBuchungsjahre->setEnabled(!an);
    // OK waits until the typed values are taken over or dropped; otherwise closing the dialog
    // would lose them without notice.
    nbOk->setEnabled(!an);
    if (an)
        edVonDatum->setFocus(Qt::OtherFocusReason);
}

void TfmBuchungsjahrEditorD::cbAfaClick()
{
    if (cbHalbjaehrig->isChecked()) {
        edHalbjahresdatumAFA->setEnabled(false);
        bjeSetzen(edHalbjahresdatumAFA, bjeDatum(edBisDatum));
        return;
    }
    // The state of cbKeineAfa stands for edit mode here, as editModus switches the radio buttons
    // as a group.
    edHalbjahresdatumAFA->setEnabled(cbKeineAfa->isEnabled());
    const QDate von = bjeDatum(edVonDatum);
    // Choosing full-year depreciation replaces the half-year date even if one was entered.
    if (cbGanzjaehrig->isChecked() && von.isValid())
        bjeSetzen(edHalbjahresdatumAFA, bjeHalbjahr(von));
}

void TfmBuchungsjahrEditorD::edBisDatumEnter()
{
    if (cbHalbjaehrig->isChecked())
        bjeSetzen(edHalbjahresdatumAFA, bjeDatum(edBisDatum));
}

void TfmBuchungsjahrEditorD::nbUebernehmenClick()
{
    if (aktBJI < 0)
        return;
    TBuchungsjahr& r = *dsBuchungsjahr;
    // An empty field is stored as NullDateTime, which lets the optional dates be cleared again.
    auto tag = [](const QDate& d) { return d.isValid() ? TDateTime::FromDate(d) : TDateTime(NullDateTime); };
    r.SVon_Datum(tag(bjeDatum(edVonDatum)));
    r.SBis_Datum(tag(bjeDatum(edBisDatum)));
    r.SHalbjahresdatum(tag(bjeDatum(edHalbjahresdatumAFA)));
    r.SBelegdatum_Sperre(tag(bjeDatum(edBelegdatumssperre)));
    r.SAbschlussdatum(tag(bjeDatum(edAbschlussdatum)));
    r.SAfaModus_Nr(cbHalbjaehrig->isChecked() ? amHalbjaehrig : cbGanzjaehrig->isChecked() ? amGanzjaehrig : amKeine);
    try {
        // The record is handed over as a whole, and the list may refuse it with an exception.
        buchungsjahrliste->SetBuchungsjahr(aktBJI, r);
    } catch (...) {
        // The typed values stay in the fields for correction; the shown year is the item's.
        r.Assign(&buchungsjahrliste->Item(aktBJI).Buchungsjahr());
        // Passing the exception on skips editModus(false), so the fields stay open for another
        // attempt.
        throw;
    }
    // The year is read back from the list, so the fields show what the list now holds and not
    // merely what was typed.
    r.Assign(&buchungsjahrliste->Item(aktBJI).Buchungsjahr());
    neuZeichnen();
    ScrollbarEinrichten();
    editModus(false);
    detailAnzeigen();
}

void TfmBuchungsjahrEditorD::nbAbbruch2Click()
{
    // Typed values have not been kept in dsBuchungsjahr, since a refused takeover restores it, so
    // showing it again discards them.
    detailAnzeigen();
    editModus(false);
}

void TfmBuchungsjahrEditorD::nbOkClick()
{
    TBuchungsjahrList& l = *buchungsjahrliste;
    // The choice must be in the list before the calls below run.
    l.GeloeschteLoeschen = cbGeloeschteLoeschen->isChecked();
    // Checking comes before writing, so a failed check leaves the database untouched. An exception
    // from any of the three calls skips SetModalResult, and the dialog stays open with the list
    // intact for further changes.
    l.BJPruefen();
    l.WriteToDB();
    l.ExecuteAction();
    SetModalResult(mrOk);
}

// Runs the editor modally and returns its result, mrOk after a completed nbOkClick or mrCancel
// from the cancel button. The form and its list are destroyed on return.
int TfmBuchungsjahrEditorD::Zeigen()
{
    std::unique_ptr<TfmBuchungsjahrEditorD> d(TFormBase::CreateForm<TfmBuchungsjahrEditorD>());
    return d->ShowModal();
}
