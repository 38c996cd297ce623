/*
 * Shows the result of the document-number check in a tree and, in the Benford variant, in a chart
 * beside it. Oeffnen finds or creates the window and calls Berechnen, which runs the manager and
 * makes one top-level node per document type. Each node stores its kind and the index of its type
 * in the manager's list; kinderFuellen uses both to create children when a node is opened, and
 * zeigeArt uses the index to load the digit shares into the chart. The tree must be rebuilt after
 * each completed computation, because the indexes refer to the list of that run.
 */
#include "app/yearendtools/FBelegnummernpruefung.h"

#include "app/yearendtools/Belegnummernpruefung.h"

#include "app/mainwindow/FMainFibu.h"

#include "base/forms/Application.h"
#include "base/forms/FormBaseUtils.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "platform/WaitIndicator.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// What a node of the tree stands for: a type (with its index), its duplicates or its runs.
enum TKnotenArt { knArt = 1, knDoppelte, knListe, knEintrag };
// The roles hold the kind of node and the position of its type in GetListe(); both are written to
// column 0 and read from there.
constexpr int kArtRolle = Qt::UserRole;
constexpr int kIndexRolle = Qt::UserRole + 1;

// Turns a share into percent with one decimal: 0.30103 becomes 301 after rounding and then 30.1.
double prozent(double anteil) { return std::round(anteil * 1000.0) / 10.0; }

} // namespace

TBenfordChart::TBenfordChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctBenford"));
    // Each last digit is expected equally often, at 10 percent. ErwartetErste[0] keeps its initial
    // 0, because a first significant digit is never 0.
    ErwartetLetzte.fill(10.0);
    for (int d = 1; d <= 9; ++d)
        ErwartetErste[size_t(d)] = prozent(Belegnummernpruefung::BenfordAnteil(d));
}

void TBenfordChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().text().color());
    const QRect titel(0, 4, width(), 20);
    p.drawText(titel, Qt::AlignCenter, Titel);
    // The margins leave room for the title above and for the digit labels and the legend below. If
    // nothing remains between them, just the title is drawn.
    const QRect feld = rect().adjusted(30, 28, -10, -40);
    if (feld.width() <= 0 || feld.height() <= 0)
        return;
    // The scale reaches at least 35 percent, so the charts of different types stay comparable, and
    // it grows when a share is higher. This also keeps the divisor in y above zero.
    double hoechst = 35.0;
    for (const auto* reihe : {&ErwartetErste, &IstErste, &ErwartetLetzte, &IstLetzte})
        hoechst = std::max(hoechst, *std::max_element(reihe->begin(), reihe->end()));
    const double spalte = feld.width() / 10.0;
    // Pixel rows count downwards, so the height is subtracted from the bottom edge. With a scale
    // of 35 and a field 200 pixels high, 30.1 percent lies 172 pixels above it.
    const auto y = [&](double v) { return feld.bottom() - int(v / hoechst * feld.height()); };
    p.drawLine(feld.bottomLeft(), feld.bottomRight());
    const QColor farben[] = {QColor(70, 110, 200), QColor(220, 130, 40), QColor(40, 150, 60), QColor(190, 40, 40)};
    for (int i = 0; i < 10; ++i) {
        const int x = feld.left() + int(i * spalte);
        // Two bars and their gaps share a column: at 40 pixels each bar is 16 wide, the expected
        // one from x + 2 to x + 17 and the actual one from x + 19 to x + 34. In very narrow
        // columns a bar keeps one pixel.
        const int breite = std::max(1, int(spalte / 2.5));
        p.fillRect(QRect(QPoint(x + 2, y(ErwartetErste[size_t(i)])), QPoint(x + 1 + breite, feld.bottom())), farben[0]);
        p.fillRect(QRect(QPoint(x + 3 + breite, y(IstErste[size_t(i)])), QPoint(x + 2 + 2 * breite, feld.bottom())), farben[1]);
        p.drawText(QRect(x, feld.bottom() + 2, int(spalte), 16), Qt::AlignCenter, QString::number(i));
    }
    for (const auto& [reihe, farbe] : {std::pair {&ErwartetLetzte, farben[2]}, std::pair {&IstLetzte, farben[3]}}) {
        p.setPen(QPen(farbe, 2));
        // Ten points give nine segments, each running from the centre of one column to the centre
        // of the next.
        for (int i = 0; i + 1 < 10; ++i)
            p.drawLine(feld.left() + int((i + 0.5) * spalte), y((*reihe)[size_t(i)]), feld.left() + int((i + 1.5) * spalte),
                       y((*reihe)[size_t(i + 1)]));
    }
    // The legend: the series' names as the chart lists them.
    const char* namen[] = {"Benford", "Beleg", "Letzte", "Beleg"};
    int x = feld.left();
    for (int i = 0; i < 4; ++i) {
        p.fillRect(QRect(x, height() - 16, 10, 10), farben[i]);
        p.setPen(palette().text().color());
        p.drawText(QPoint(x + 14, height() - 7), QString::fromLatin1(namen[i]));
        x += 80;
    }
}

TfmBelegnummernpruefung::TfmBelegnummernpruefung(QWidget* owner) : TFormBase(owner), fMgr(std::make_unique<TBelegnummernpruefungMgr>())
{
    setObjectName(QStringLiteral("fmBelegnummernpruefung"));
    setWindowTitle(QStringLiteral("Belegnummernprüfung"));
    auto* v = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    auto* l = new QLabel(QStringLiteral("Gesamtanzahl Belege"), this);
    edGesamt = new QLineEdit(this);
    edGesamt->setObjectName(QStringLiteral("edGesamt"));
    edGesamt->setReadOnly(true);
    l->setBuddy(edGesamt);
    oben->addWidget(l);
    oben->addWidget(edGesamt);
    oben->addStretch(1);
    v->addLayout(oben);
    auto* mitte = new QHBoxLayout;
    tvData = new QTreeWidget(this);
    tvData->setObjectName(QStringLiteral("tvData"));
    tvData->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Anzahl")});
    tvData->setColumnWidth(0, 260);
    mitte->addWidget(tvData, 1);
    ctBenford = new TBenfordChart(this);
    // The chart exists in both variants, so other methods need no null check; SetBenford decides
    // whether it is visible.
    ctBenford->hide();
    mitte->addWidget(ctBenford);
    v->addLayout(mitte, 1);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    unten->addWidget(nbSchliessen);
    v->addLayout(unten);
    resize(760, 480);

    tvData->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* aufklappen = new QAction(QStringLiteral("alle Aufklappen"), tvData);
    auto* kopieren = new QAction(QStringLiteral("in Zwischenablage kopieren"), tvData);
    auto* schliessen = new QAction(QStringLiteral("Schließen"), tvData);
    tvData->addActions({aufklappen, kopieren, schliessen});
    ConnectGuarded(aufklappen, &QAction::triggered, [this] {
        for (int i = 0; i < tvData->topLevelItemCount(); ++i) {
            QTreeWidgetItem* art = tvData->topLevelItem(i);
            // Expanding emits itemExpanded, whose handler creates the children at once. The inner
            // loop therefore already finds "Doppelte" and "Liste" and can open them in turn.
            art->setExpanded(true);
            for (int j = 0; j < art->childCount(); ++j)
                art->child(j)->setExpanded(true);
        }
    });
    ConnectGuarded(kopieren, &QAction::triggered, [this] { QGuiApplication::clipboard()->setText(AlsText()); });
    ConnectGuarded(schliessen, &QAction::triggered, [this] { close(); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { close(); });
    // The lists of a node are made when it is first opened.
    connect(tvData, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* k) { Application().Guard(this, [&] { kinderFuellen(k); }); });
    // The new current item may be null, for instance when the tree is emptied; zeigeArt ignores
    // that case.
    connect(tvData, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* k, QTreeWidgetItem*) { Application().Guard(this, [&] { zeigeArt(k); }); });
}

TfmBelegnummernpruefung::~TfmBelegnummernpruefung() = default;

void TfmBelegnummernpruefung::SetBenford(bool benford)
{
    // Berechnen passes this flag to the manager and zeigeArt checks it, so it must be set before
    // the computation for amounts to be collected.
    fBenford = benford;
    ctBenford->setVisible(benford);
}

TfmBelegnummernpruefungBenford::TfmBelegnummernpruefungBenford(QWidget* owner) : TfmBelegnummernpruefung(owner)
{
    // The base constructor has already built the controls and set its own name and title, which
    // are replaced here.
    setObjectName(QStringLiteral("fmBelegnummernpruefungBenford"));
    setWindowTitle(QStringLiteral("Benfordanalyse"));
    SetBenford(true);
}

bool TfmBelegnummernpruefung::Berechnen()
{
    // Without a current fiscal year the computation runs with ID 0.
    fMgr->SetBuchungsjahr(AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0);
    fMgr->SetMitBenford(fBenford);
    {
        TWaitScope warten;
        // Start polls for the abort, so it has to be enabled beforehand. After an abort the method
        // returns before the total and the tree are changed.
        WaitEnableAbort();
        if (!fMgr->Start())
            return false;
    }
    edGesamt->setText(QString::number(fMgr->GetSumme()));
    tvData->clear();
    int index = 0;
    for (const auto& art : fMgr->GetListe()) {
        const TBaseBelegart* b = art->GetBelegart();
        QString text = b ? const_cast<TBaseBelegart*>(b)->LBeschreibung().trimmed() : QString();
        if (b && b->fBelegnummerNumerisch)
            text += QStringLiteral(" (num)");
        // The nodes are created in list order, so index equals the position of the type in
        // GetListe().
        auto* k = new QTreeWidgetItem(tvData, {text, QStringLiteral("B:%1").arg(art->GetSumme())});
        k->setData(0, kArtRolle, knArt);
        k->setData(0, kIndexRolle, index++);
        // The children do not exist yet, so the expander has to be forced. Types whose entries
        // were all skipped have a sum of 0 and get none.
        if (art->GetSumme() > 0)
            k->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    return true;
}

void TfmBelegnummernpruefung::kinderFuellen(QTreeWidgetItem* knoten)
{
    // Existing children mean the node was filled before, so closing and reopening it adds nothing
    // twice.
    if (!knoten || knoten->childCount() > 0)
        return;
    const int art = knoten->data(0, kArtRolle).toInt();
    const int index = knoten->data(0, kIndexRolle).toInt();
    if (index < 0 || size_t(index) >= fMgr->GetListe().size())
        return;
    TBelegnummerprfBelegart& b = *fMgr->GetListe()[size_t(index)];
    // Children inherit the index of their type, so kinderFuellen and zeigeArt find the type from a
    // node at any depth.
    const auto kind = [&](QTreeWidgetItem* unter, const QString& a, const QString& z, int rolle) {
        auto* k = new QTreeWidgetItem(unter, {a, z});
        k->setData(0, kArtRolle, rolle);
        k->setData(0, kIndexRolle, index);
        return k;
    };
    if (art == knArt) {
        const auto& dup = b.GetDupList();
        // "Z" counts the different numbers and "B" the entries behind them: 5 used twice and 9
        // used three times give "Z:2 B:5".
        auto* d = kind(knoten, QStringLiteral("Doppelte"), QStringLiteral("Z:%1 B:%2").arg(dup.size()).arg(b.GetDupSumme()), knDoppelte);
        if (!dup.empty())
            d->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        const auto& runs = b.GetKompaktList();
        auto* l = kind(knoten, QStringLiteral("Liste"), QStringLiteral("Z:%1 B:%2").arg(runs.size()).arg(b.GetSumme()), knListe);
        if (!runs.empty())
            l->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    } else if (art == knDoppelte || art == knListe) {
        // Both branches yield a reference to the cached list, so nothing is copied and the list
        // stays alive during the loop.
        for (const auto& [text, anzahl] : art == knDoppelte ? b.GetDupList() : b.GetKompaktList())
            kind(knoten, text, QStringLiteral("B:%1").arg(anzahl), knEintrag);
    }
    // Once opened, the node shows an expander only if it really has children; single entries of
    // the lists end up without one.
    knoten->setChildIndicatorPolicy(knoten->childCount() ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
}

void TfmBelegnummernpruefung::zeigeArt(QTreeWidgetItem* knoten)
{
    if (!fBenford || !knoten)
        return;
    // The index is valid on child nodes too, so selecting a run or a duplicate shows the chart of
    // its type.
    const int index = knoten->data(0, kIndexRolle).toInt();
    if (index < 0 || size_t(index) >= fMgr->GetListe().size())
        return;
    const TBelegnummerprfBelegart& b = *fMgr->GetListe()[size_t(index)];
    const TBaseBelegart* art = b.GetBelegart();
    ctBenford->Titel = QStringLiteral("Analyse Belegart ") + (art ? const_cast<TBaseBelegart*>(art)->LBeschreibung().trimmed() : QString());
    ctBenford->IstErste[0] = 0;
    // The manager delivers shares from 0 to 1 and the chart expects percent. Chart slot d holds
    // digit d, with slot 0 of the first digits fixed at 0.
    for (int d = 1; d <= 9; ++d)
        ctBenford->IstErste[size_t(d)] = b.GetBenford(d) * 100.0;
    for (int d = 0; d <= 9; ++d)
        ctBenford->IstLetzte[size_t(d)] = b.GetLetzte(d) * 100.0;
    ctBenford->update();
}

QString TfmBelegnummernpruefung::AlsText() const
{
    QStringList zeilen;
    // The lambda calls itself and therefore needs a named std::function. A run at depth 2 becomes
    // two tabs, "1 - 2", a tab and "B:3". Children appear once their node has been opened, since
    // they do not exist before.
    const std::function<void(QTreeWidgetItem*, int)> ausgeben = [&](QTreeWidgetItem* k, int tiefe) {
        zeilen << QString(tiefe, u'\t') + k->text(0) + u'\t' + k->text(1);
        for (int i = 0; i < k->childCount(); ++i)
            ausgeben(k->child(i), tiefe + 1);
    };
    for (int i = 0; i < tvData->topLevelItemCount(); ++i)
        ausgeben(tvData->topLevelItem(i), 0);
    return zeilen.join(QStringLiteral("\r\n"));
}

void TfmBelegnummernpruefung::Oeffnen(TfmMainFibu* main, bool benford)
{
    // An open window of the variant comes to the front and counts again.
    TfmBelegnummernpruefung* fenster = nullptr;
    // The cast also matches the derived Benford window, so the variant is compared separately.
    // Hidden windows are passed over, and without a main window a new one is created.
    if (main && main->MdiArea)
        for (QMdiSubWindow* sub : main->MdiArea->subWindowList())
            if (auto* f = qobject_cast<TfmBelegnummernpruefung*>(sub->widget()); f && f->MitBenford() == benford && f->isVisible())
                fenster = f;
    if (!fenster) {
        fenster = benford ? new TfmBelegnummernpruefungBenford(main) : new TfmBelegnummernpruefung(main);
        fenster->MakeMDIChild();
    }
    // The window is shown before the computation starts, so an aborted run has to close it again.
    fenster->Show();
    // A user abort closes the window without a word.
    if (!fenster->Berechnen())
        fenster->close();
}
