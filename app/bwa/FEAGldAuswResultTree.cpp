#include "app/bwa/FEAGldAuswResultTree.h"

#include "app/bwa/EAGldAuswAusgabe.h"

#include "app/bwa/FEAGldAuswSpalteD.h"
#include "app/structures/EAGliederungEx.h"

#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGliederungValidator.h"
#include "app/evaluation/EAGldAuswResult.h"

#include "base/forms/Application.h"
#include "base/forms/DynImageStore.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kDummyRole = Qt::UserRole + 2;
// Per value cell: the display kind when it is a graphic, and the value it shows (raw amount).
constexpr int kGrafikRole = Qt::UserRole + 3;
constexpr int kWertRole = Qt::UserRole + 4;
// Per value cell: count, colour and width of its lines, top, bottom, left and right.
constexpr int kLinienRole = Qt::UserRole + 5;
// Per row (on the description): its height in pixels, from its largest font and its lines.
constexpr int kHoeheRole = Qt::UserRole + 6;
enum Seite { Oben, Unten, Links, Rechts };
constexpr TEAFormatOptionType kLinienAnzahl[] = {eaftLineTop_Cnt, eaftLineBottom_Cnt, eaftLineLeft_Cnt, eaftLineRight_Cnt};

// The count, colour and width of a cell's lines on a side (no lines without a format).
struct Linie {
    int anzahl = 0, farbe = 0, breite = 0;
    bool vorhanden() const { return anzahl != 0 && breite != 0; }
};

// A cell's lines, side by side in the order of Seite, kept as one value: a tree of thousands of
// cells would otherwise hold a list of twelve values for each.
struct Linien {
    std::array<Linie, 4> seiten;
};

Linie linieVon(const QModelIndex& index, Seite seite)
{
    const QVariant v = index.isValid() ? index.data(kLinienRole) : QVariant();
    if (v.metaType() != QMetaType::fromType<Linien>())
        return {};
    return v.value<Linien>().seiten[size_t(seite)];
}

constexpr TColor clGruen = 0x008000;
constexpr TColor clGelb = 0x00FFFF;

// Value cells whose display kind is a graphic get a bar or a traffic light over their
// background instead of a text.
class GrafikDelegate : public QStyledItemDelegate {
public:
    explicit GrafikDelegate(const TfrmEAGldAuswResultTree& frame, QObject* parent)
        : QStyledItemDelegate(parent)
        , fFrame(frame)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (fFrame.GoingDown())
            return;
        QStyledItemDelegate::paint(p, option, index);
        if (index.column() > 0)
            linien(p, option, index);
        const int art = index.data(kGrafikRole).toInt();
        if (art < faaGrafikProzent)
            return;
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QStyle* style = o.widget ? o.widget->style() : QApplication::style();
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget);
        const Currency wert = Currency::FromRaw(index.data(kWertRole).toLongLong());
        p->save();
        if (art == faaGrafikAmpel)
            ampel(p, r, wert);
        else
            balken(p, r, TEAFormatierungAnzeigeArt(art), wert, index.column());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (const QVariant h = index.siblingAtColumn(0).data(kHoeheRole); h.isValid())
            s.setHeight(h.toInt());
        return s;
    }

private:
    static int mitte(const QRect& r) { return r.top() + r.height() / 2; }

    // Where two cells meet, the lines of the upper (left) one stand for both: the top (left)
    // lines of a cell are drawn only when its neighbour has no bottom (right) lines.
    static void linien(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        const auto* baum = qobject_cast<const QTreeView*>(option.widget);
        const QRect& r = option.rect;
        const auto zeichne = [&](Seite seite) {
            const Linie l = linieVon(index, seite);
            if (!l.vorhanden())
                return;
            for (int n = 0; n < l.anzahl; ++n)
                for (int k = 0; k < l.breite; ++k) {
                    const int d = n * 2 * l.breite + k;
                    switch (seite) {
                    case Oben: p->fillRect(QRect(r.left(), r.top() + d, r.width(), 1), ColorToQColor(l.farbe)); break;
                    case Unten: p->fillRect(QRect(r.left(), r.bottom() - d, r.width(), 1), ColorToQColor(l.farbe)); break;
                    case Links: p->fillRect(QRect(r.left() + d, r.top(), 1, r.height()), ColorToQColor(l.farbe)); break;
                    case Rechts: p->fillRect(QRect(r.right() - d, r.top(), 1, r.height()), ColorToQColor(l.farbe)); break;
                    }
                }
        };
        const QModelIndex oben = baum ? baum->indexAbove(index.siblingAtColumn(0)).siblingAtColumn(index.column()) : QModelIndex();
        if (!linieVon(oben, Unten).vorhanden())
            zeichne(Oben);
        zeichne(Unten);
        if (!linieVon(index.siblingAtColumn(index.column() - 1), Rechts).vorhanden())
            zeichne(Links);
        zeichne(Rechts);
    }

    void balken(QPainter* p, const QRect& r, TEAFormatierungAnzeigeArt art, Currency wert, int spalte) const
    {
        const int mid = mitte(r);
        p->setPen(Qt::black);
        p->setBrush(Qt::NoBrush);
        p->drawLine(r.left() + 2, mid - 5, r.right() - 2, mid - 5);
        p->drawLine(r.left() + 2, mid + 5, r.right() - 2, mid + 5);
        p->drawLine(r.left() + 2, mid - 5, r.left() + 2, mid + 5);
        p->drawLine(r.right() - 2, mid - 5, r.right() - 2, mid + 5);
        auto [min, max] = art == faaGrafikProzent ? std::pair(Currency(), Currency::FromDouble(100.0)) : fFrame.Spannweite(spalte);
        const auto zeichne = [&](int x, int laenge, TColor farbe) {
            if (laenge > 0)
                p->fillRect(QRect(x, mid - 4, laenge, 9), ColorToQColor(farbe));
        };
        if (art == faaGrafikMin0Max) {
            const int centre = r.left() + r.width() / 2;
            p->drawLine(centre, mid - 7, centre, mid + 7);
            const double m = std::max(std::abs(std::min(min, Currency()).ToDouble()), std::max(max, Currency()).ToDouble());
            // All values zero: nothing to scale a bar against.
            if (m == 0)
                return;
            const double v = std::clamp(wert.ToDouble(), -m, m);
            if (v > 0)
                zeichne(centre + 1, int(std::lround((r.right() - centre - 3) / m * v)), clGruen);
            else if (v < 0) {
                const int laenge = int(std::lround(v * (centre - r.left() - 3) / -m));
                zeichne(centre - 1 - laenge, laenge, clRed);
            }
            return;
        }
        // Equal values give no range to scale against: the bar stays empty. The length counts
        // from the smallest value, so no bar runs backwards.
        if (max <= min)
            return;
        const double v = std::clamp(wert, min, max).ToDouble() - min.ToDouble();
        zeichne(r.left() + 3, int(std::lround(v * (r.width() - 5) / (max - min).ToDouble())), clGruen);
    }

    static void ampel(QPainter* p, const QRect& r, Currency wert)
    {
        const int centre = r.left() + r.width() / 2, mid = mitte(r);
        p->setPen(Qt::black);
        p->setBrush(Qt::black);
        p->drawRect(centre - 16, mid - 6, 32, 12);
        const struct {
            int versatz;
            TColor farbe;
            bool an;
        } lichter[] = {{-14, clRed, wert < Currency()}, {-4, clGelb, wert == Currency()}, {6, clGruen, wert > Currency()}};
        for (const auto& l : lichter) {
            const QColor c = ColorToQColor(l.an ? l.farbe : clWindow);
            p->setPen(c);
            p->setBrush(c);
            p->drawEllipse(QRect(centre + l.versatz, mid - 4, 9, 9));
        }
    }

    const TfrmEAGldAuswResultTree& fFrame;
};

// While the tree goes down (the window closing, the periods being worked out), its rows may
// stand for a result being replaced: every text reads "-".
class ErgebnisKnoten : public QTreeWidgetItem {
public:
    ErgebnisKnoten(QTreeWidgetItem* parent, const TfrmEAGldAuswResultTree& frame)
        : QTreeWidgetItem(parent)
        , fFrame(frame)
    {
    }
    // Built apart from the tree and added to it whole: an item in a tree reports every value set.
    explicit ErgebnisKnoten(const TfrmEAGldAuswResultTree& frame)
        : fFrame(frame)
    {
    }
    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole && fFrame.GoingDown())
            return QStringLiteral("-");
        return QTreeWidgetItem::data(column, role);
    }

private:
    const TfrmEAGldAuswResultTree& fFrame;
};

TEAGldAuswResultRow* rowVon(const QTreeWidgetItem* item)
{
    return static_cast<TEAGldAuswResultRow*>(item->data(0, kRowRole).value<void*>());
}

bool istDummy(const QTreeWidgetItem* item)
{
    return item->data(0, kDummyRole).toBool();
}

} // namespace

TfrmEAGldAuswResultTree::TfrmEAGldAuswResultTree(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEAGldAuswResultTree"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbCaption1 = new QLabel(this);
    lbCaption2 = new QLabel(this);
    lbCaption3 = new QLabel(this);
    for (QLabel* l : {lbCaption1, lbCaption2, lbCaption3})
        layout->addWidget(l);
    // While the engine loads and computes, the panel says how far it is.
    pnWait = new QFrame(this);
    pnWait->setObjectName(QStringLiteral("pnWait"));
    pnWait->setFrameShape(QFrame::StyledPanel);
    auto* warten = new QVBoxLayout(pnWait);
    lbWait1 = new QLabel(pnWait);
    lbWait1->setObjectName(QStringLiteral("lbWait1"));
    lbWait2 = new QLabel(pnWait);
    lbWait2->setObjectName(QStringLiteral("lbWait2"));
    warten->addWidget(lbWait1);
    warten->addWidget(lbWait2);
    pnWait->hide();
    layout->addWidget(pnWait);
    vtResult = new QTreeWidget(this);
    vtResult->setObjectName(QStringLiteral("vtResult"));
    vtResult->setUniformRowHeights(false);
    vtResult->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    vtResult->setItemDelegate(new GrafikDelegate(*this, vtResult));
    layout->addWidget(vtResult, 1);

    pmHeaderMenu = new QMenu(this);
    pmHeaderMenu->setObjectName(QStringLiteral("pmHeaderMenu"));
    // The engine offers no expansion or merging of columns on screen: these stay
    // disabled.
    for (const char* t :
         {"Erweitern (Zeit, Monate einzeln)", "Erweitern (Zeit, Monate kumuliert)", "Erweitern (Kore, Konten)", "Erweitern (Kore, Summen)"})
        pmHeaderMenu->addAction(QString::fromUtf8(t))->setEnabled(false);
    QAction* ausblenden = pmHeaderMenu->addAction(QStringLiteral("Ausblenden"));
    ausblenden->setObjectName(QStringLiteral("miAusblenden"));
    pmHeaderMenu->addAction(QStringLiteral("Zusammenführen"))->setEnabled(false);
    connect(ausblenden, &QAction::triggered, this,
            [this] { TApplication::Instance().Guard(this, [this] { Ausblenden(SpalteVon(fHeaderClickCol)); }); });
    // A hidden check of every single day: one copy of the column per day of a year.
    QAction* jederTag = pmHeaderMenu->addAction(QStringLiteral("EveryDayTest"));
    jederTag->setObjectName(QStringLiteral("miEveryDayTest"));
    jederTag->setVisible(false);
    connect(jederTag, &QAction::triggered, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            if (fMgr && fMgr->Auswertung().CreateSpalte365(SpalteVon(fHeaderClickCol)))
                RefreshTree(true);
        });
    });
    connect(vtResult->header(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { headerMenu(p); });
    pmResultLeft = new QMenu(this);
    pmResultLeft->setObjectName(QStringLiteral("pmResultLeft"));
    vtResult->setContextMenuPolicy(Qt::CustomContextMenu);
    // The line menu belongs to the descriptions, not to the value cells.
    connect(vtResult, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = vtResult->indexAt(p);
        if (i.isValid() && i.column() != 0)
            return;
        if (i.isValid())
            vtResult->setCurrentIndex(i);
        if (!pmResultLeft->isEmpty())
            pmResultLeft->popup(vtResult->viewport()->mapToGlobal(p));
    });
    connect(vtResult->header(), &QHeaderView::sectionResized, this, [this](int spalte, int, int breite) {
        // Alone, the description column stretches over the whole tree: that is no width of the user's.
        if (spalte == 0 && breite > 0 && vtResult->header()->count() > 1)
            fBezBreite = breite;
    });

    const auto umschalten = [this](QTreeWidgetItem* item) {
        if (fInRefresh)
            return;
        if (TEAGldAuswResultRow* r = rowVon(item); r && r->gld() && fMgr && !istDummy(item))
            sichtbarkeitUmschalten(r, item->isExpanded());
        fSpannweiten.clear();
        texteSetzen(item);
    };
    connect(vtResult, &QTreeWidget::itemExpanded, this, umschalten);
    connect(vtResult, &QTreeWidget::itemCollapsed, this, umschalten);
}

void TfrmEAGldAuswResultTree::sichtbarkeitUmschalten(TEAGldAuswResultRow* r, bool offen)
{
    fMgr->SetAuswResultVisible(r->gld(), offen ? eavExpanded : eavVisible);
    // The lines below a closed group count as information only (not in the bars' range); opened
    // again, each gets back what it was. A line already saved by a closed group inside keeps that
    // state, and the lines below a group still closed stay information only.
    const std::function<void(TEAGldAuswResultRow*)> unter = [&](TEAGldAuswResultRow* zeile) {
        for (int i = 0; i < zeile->SubRows().Count(); ++i) {
            TEAGldAuswResultRow* d = zeile->SubRows().GetItem(i);
            bool weiter = true;
            if (d->gld()) {
                if (offen) {
                    fMgr->SetAuswResultVisible(d->gld(), d->OrigResultVisible != eavUndef ? d->OrigResultVisible : eavVisible);
                    d->OrigResultVisible = eavUndef;
                    weiter = fMgr->AuswResultVisible(d->gld()) == eavExpanded;
                } else {
                    if (d->OrigResultVisible == eavUndef)
                        d->OrigResultVisible = fMgr->AuswResultVisible(d->gld());
                    fMgr->SetAuswResultVisible(d->gld(), eavInfo);
                }
            }
            if (weiter)
                unter(d);
        }
    };
    unter(r);
}

std::pair<Currency, Currency> TfrmEAGldAuswResultTree::Spannweite(int treeColumn) const
{
    const auto it = fSpannweiten.find(treeColumn);
    if (it != fSpannweiten.end())
        return it->second;
    const int spalte = SpalteVon(treeColumn);
    const std::pair<Currency, Currency> r =
        fMgr && spalte >= 0 ? std::pair(fMgr->MinValue(spalte), fMgr->MaxValue(spalte)) : std::pair(Currency(), Currency());
    return fSpannweiten[treeColumn] = r;
}

int TfrmEAGldAuswResultTree::SpalteVon(int treeColumn) const
{
    return treeColumn >= 1 && treeColumn <= int(fSpalten.size()) ? fSpalten[size_t(treeColumn - 1)] : -1;
}

void TfrmEAGldAuswResultTree::headerMenu(const QPoint& pos)
{
    fHeaderClickCol = vtResult->header()->logicalIndexAt(pos);
    pmHeaderMenu->popup(vtResult->header()->mapToGlobal(pos));
}

void TfrmEAGldAuswResultTree::Ausblenden(int spalte)
{
    if (!fMgr || spalte < 0 || spalte >= int(fMgr->Auswertung().Spalten.size()))
        return;
    auto& rec = fMgr->Auswertung().Spalten[size_t(spalte)]->Rec;
    rec.fFuerDruck = rec.fFuerBildschirm = rec.fFuerExport = rec.fFuerDiagramm = false;
    RefreshTree(true);
}

TfrmEAGldAuswResultTree::~TfrmEAGldAuswResultTree()
{
    // The rows and the painter ask the frame how it stands: they go while it is whole.
    delete vtResult;
}

void TfrmEAGldAuswResultTree::wartenZeigen(const QString& text2)
{
    lbWait1->setText(QStringLiteral("Berechne Daten..."));
    lbWait2->setText(text2);
    pnWait->show();
    pnWait->repaint();
}

// The panel and the engine's progress texts for one load or rebuild; what was shown before
// comes back after it, also on a failure.
auto TfrmEAGldAuswResultTree::warten(const QString& text2)
{
    const bool sichtbar = pnWait->isVisible();
    const QString t1 = lbWait1->text(), t2 = lbWait2->text();
    std::function<void(TEAGldAuswResultMgr&)> vorher = fMgr ? fMgr->OnNewWaitText : nullptr;
    wartenZeigen(text2);
    if (fMgr)
        fMgr->OnNewWaitText = [this](TEAGldAuswResultMgr& m) {
            lbWait2->setText(QStringLiteral("1/2 Spalte: ") + m.CurrWaitText);
            lbWait2->repaint();
        };
    return qScopeGuard([this, sichtbar, t1, t2, vorher = std::move(vorher)] {
        if (fMgr)
            fMgr->OnNewWaitText = vorher;
        lbWait1->setText(t1);
        lbWait2->setText(t2);
        pnWait->setVisible(sichtbar);
    });
}

void TfrmEAGldAuswResultTree::ReLoadFromDB(int32_t auswertungID, int32_t kennzID, const TEAGldAuswSpalteEx* datenauswahl)
{
    vtResult->clear();
    {
        const auto ende = warten(QStringLiteral("1/2 Auswertung wird geladen..."));
        try {
            std::unique_ptr<TEAGliederungEx> kennz;
            if (kennzID != 0) {
                kennz = std::make_unique<TEAGliederungEx>();
                if (!kennz->LadenID(kennzID))
                    throw Exception(QStringLiteral("Die Zusammenstellung ist nicht vorhanden."));
            }
            if (!fMgr->Load(auswertungID, kennz.get(), datenauswahl))
                throw Exception(QStringLiteral("Die Auswertung ist nicht vorhanden."));
            fKennz = std::move(kennz);
            if (!datenauswahl && !fMgr->Auswertung().Zeilen.empty())
                zeilenDatenAbfragen(auswertungID);
            fMgr->LoadFromAuswertung();
            lbWait2->setText(QStringLiteral("1/2"));
            lbWait2->repaint();
            fMgr->TranslateSpaltenformelnMatchcodeToGUID();
            fMgr->ReCalc(false);
        } catch (...) {
            fMgr->Auswertung().New();
            fMgr->FreeRoot();
            throw;
        }
    }
    RefreshTree(false);
}

std::unique_ptr<TEAGldAuswSpalteEx> TfrmEAGldAuswResultTree::ZeilenDatenWaehlen(QWidget* owner, int32_t auswertungID,
                                                                              const TEAGldAuswSpalteEx* von, bool beiKennzahlenanzeige)
{
    TEAGldAuswDefinition def;
    def.Load(auswertungID);
    return ZeilenDatenWaehlen(owner, def, von, beiKennzahlenanzeige);
}

std::unique_ptr<TEAGldAuswSpalteEx> TfrmEAGldAuswResultTree::ZeilenDatenWaehlen(QWidget* owner, TEAGldAuswDefinition& def,
                                                                              const TEAGldAuswSpalteEx* von, bool beiKennzahlenanzeige)
{
    TEAGldAuswDefinition::TSpalte daten;
    if (von)
        TEAGldAuswDefinition::AusSpalteEx(*von, daten);
    else
        daten.SetMeToSimple(szrJahr, szeNicht, 1);
    TfmEAGldAuswSpalteD d(owner);
    d.mgr = &def;
    d.PrePos = -1;
    d.IstZeilenDaten = true;
    d.IstBeiKennzahlenanzeige = beiKennzahlenanzeige;
    d.SetItm(&daten);
    d.SetTopLeftCenteredToMainForm();
    if (d.ShowModal() != mrOk)
        return nullptr;
    auto neu = std::make_unique<TEAGldAuswSpalteEx>();
    TEAGldAuswDefinition::AlsSpalteEx(d.Itm(), *neu);
    return neu;
}

void TfrmEAGldAuswResultTree::ohneWarten(const std::function<void()>& dialog) { EAGldAuswAusgabe::OhneWarten(dialog); }

QStringList TfrmEAGldAuswResultTree::GliederungenPruefen() { return EAGldAuswAusgabe::GliederungenPruefen(*fMgr, true); }

void TfrmEAGldAuswResultTree::zeilenDatenAbfragen(int32_t auswertungID)
{
    TEAGldAuswZeileEx& erste = *fMgr->Auswertung().Zeilen.front();
    if (!erste.ZeilenDaten)
        return;
    // Columns that all read the general ledger, or a structure of ledger data only, take nothing
    // from the row.
    TEAGldAuswDefinition def;
    if (def.Load(auswertungID) && def.FillHasFixKoreSachkontoProfitcenter(true).NurSachkonto)
        return;
    // The row's structure as loaded; read only for a row that has none in memory.
    bool nurFibu = false;
    if (erste.Gliederung)
        nurFibu = erste.Gliederung->Rec().LDatenEinschraenkung_Nr() == gdFibu;
    else {
        TBaseEAGliederung gld;
        gld.GetPB()->SetStatusFilter({4, 9});
        gld.SetKeyID(erste.EAGliederung_ID);
        gld.GetPB()->Curr();
        nurFibu = gld.GetPB()->status() == 0
                  && TEAGliederungDatenEinschraenkung(qklayout::LEnum(gld.fDatenEinschraenkung_ID, EIDTEAGliederungDatenEinschraenkung)) == gdFibu;
    }
    if (nurFibu)
        return;
    std::unique_ptr<TEAGldAuswSpalteEx> neu;
    ohneWarten([&] { neu = ZeilenDatenWaehlen(this, def, erste.ZeilenDaten.get(), false); });
    if (!neu)
        throw EAbort(QStringLiteral("Abbruch bei Dateinauswahl"));
    erste.ZeilenDaten = std::move(neu);
}

void TfrmEAGldAuswResultTree::spaltenEinrichten()
{
    fSpalten.clear();
    fMgr->Auswertung().Ausgabemedium = eaamBildschirm;
    QStringList titel {QStringLiteral("Bezeichnung")};
    // Columns set up anew report their default widths on the way.
    std::vector<int> breiten {fBezBreite};
    const TEAGldAuswResultRow* quelle = fMgr->UeberschriftQuelle();
    const auto& spalten = fMgr->Auswertung().Spalten;
    for (size_t i = 0; i < spalten.size(); ++i) {
        const TEAGldAuswSpalteEx& s = *spalten[i];
        if (!fMgr->Auswertung().SpalteSichtbar(s))
            continue;
        QString t;
        if (const TEAGldAuswResultItm* itm = quelle ? quelle->Item(int(i)) : nullptr) {
            t = itm->GetUeberschriftEff(1);
            if (!itm->GetUeberschriftEff(2).isEmpty())
                t += QStringLiteral("/") + itm->GetUeberschriftEff(2);
            if (!itm->GetUeberschriftEff(3).isEmpty())
                t += QStringLiteral(" (") + itm->GetUeberschriftEff(3) + QStringLiteral(")");
        } else
            t = s.Rec.LBezeichnung();
        titel << t;
        const double mm = Currency(s.Rec.fSpaltenbreiteDruck).ToDouble();
        breiten.push_back(mm != 0 ? int(std::lround(mm * 3.7795275590551181)) : 113);
        fSpalten.push_back(int(i));
    }
    vtResult->setColumnCount(int(titel.size()));
    vtResult->setHeaderLabels(titel);
    for (int c = 0; c < int(breiten.size()); ++c) {
        vtResult->setColumnWidth(c, breiten[size_t(c)]);
        vtResult->headerItem()->setTextAlignment(c, c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TfrmEAGldAuswResultTree::SetBezSpaltenBreite(int breite)
{
    fBezBreite = breite;
    if (vtResult->columnCount() > 0)
        vtResult->setColumnWidth(0, breite);
}

QTreeWidgetItem* TfrmEAGldAuswResultTree::knoten(QTreeWidgetItem* parent, TEAGldAuswResultRow* row, bool dummy)
{
    QTreeWidgetItem* item = parent ? new ErgebnisKnoten(parent, *this) : new ErgebnisKnoten(*this);
    if (!parent)
        fNeueOberste << item;
    item->setData(0, kRowRole, QVariant::fromValue<void*>(row));
    item->setData(0, kDummyRole, dummy);
    for (int c = 1; c < vtResult->columnCount(); ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (!dummy && fDruckFilter && row) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Checked);
    }
    if (!dummy && row->Text_Unf.isEmpty())
        kinderAnlegen(item, row);
    return item;
}

void TfrmEAGldAuswResultTree::kinderAnlegen(QTreeWidgetItem* parent, TEAGldAuswResultRow* row)
{
    const TEAGldAuswResultRowList& sub = row->SubRows();
    const int n = fUseFilter ? sub.GetVisibleCount() : sub.Count();
    for (int i = 0; i < n; ++i)
        knoten(parent, fUseFilter ? sub.GetItemVisible(i) : sub.GetItem(i), false);
    if (parent && fUseDummies && n > 0)
        knoten(parent, row, true);
}

void TfrmEAGldAuswResultTree::texteSetzen(QTreeWidgetItem* item)
{
    texteSetzen(item, !istDummy(item) && item->isExpanded() && item->childCount() > 0);
}

void TfrmEAGldAuswResultTree::texteSetzen(QTreeWidgetItem* item, bool offen)
{
    const TEAGldAuswResultRow* r = rowVon(item);
    if (!r) {
        item->setText(0, QStringLiteral("Keine Daten"));
        return;
    }
    const bool dummy = istDummy(item);
    const TEAFormatFuer ff = dummy ? effSumme : offen ? effUeberschrift : effDaten;
    const TEAGldAuswResultItm* bezItm = r->Item(fMgr->BezeichnungsSpalteIndex());
    QString bez = r->Bezeichnung;
    // The description's format may put a text of its own before it, as the print does.
    if (TEAFormatMgr* fmt = bezItm ? bezItm->GetFormatierung(ff) : nullptr) {
        const QString zusatz = fmt->GetStringOption(eaftZusatztext);
        if (!zusatz.isEmpty())
            bez = zusatz + QStringLiteral(" ") + bez;
    }
    if (r->Text_Unf.isEmpty() && r->gld()) {
        const QString nr = r->GetNummerierungLautAusgabe(ff);
        if (!nr.isEmpty())
            bez = nr + QStringLiteral(" ") + bez;
    }
    if (fMitFormatLevel)
        bez = QStringLiteral("(%1) ").arg(r->FormatLevel()) + bez;
    item->setText(0, bez);
    // Room for the largest font and for the lines above and below.
    item->setData(0, kHoeheRole,
                  int(std::lround(1.9 * r->GetMaxFontSize(ff) - 17)) + 18 + int(std::lround(r->GetMaxLineCnt(ff, true, true, false, false).ToDouble())));
    zelleFormatieren(item, 0, bezItm, ff);
    for (int c = 1; c < vtResult->columnCount(); ++c) {
        QString t;
        const TEAGldAuswResultItm* itm = r->Item(SpalteVon(c));
        const TEAFormatierungAnzeigeArt art = zelleFormatieren(item, c, itm, ff);
        if (!r->Text_Unf.isEmpty())
            t = c == 1 ? QStringLiteral("<Text>") : QString();
        else if (!offen && r->RowType != ertKoreInfo && itm && art < faaGrafikProzent)
            t = EAGldAuswZellText(*itm);
        // An open row of the evaluation's rows (a cost centre, say) heads its columns with their
        // fourth heading, as the print does.
        else if (offen && r->RowType == ertKoreInfo && itm)
            t = itm->GetUeberschriftEff(4);
        // Headings show no graphic: only data and sum lines carry one.
        const bool grafik = art >= faaGrafikProzent && !offen && r->Text_Unf.isEmpty() && r->RowType != ertKoreInfo;
        item->setData(c, kGrafikRole, grafik ? int(art) : 0);
        item->setData(c, kWertRole, grafik ? qlonglong(itm->Wert.Raw()) : 0);
        item->setText(c, t);
    }
}

TEAFormatierungAnzeigeArt TfrmEAGldAuswResultTree::zelleFormatieren(QTreeWidgetItem* item, int c, const TEAGldAuswResultItm* itm,
                                                                    TEAFormatFuer ff)
{
    TEAFormatMgr* fmt = itm ? itm->GetFormatierung(ff) : nullptr;
    if (!fmt) {
        item->setData(c, Qt::BackgroundRole, {});
        item->setData(c, Qt::ForegroundRole, {});
        item->setData(c, Qt::FontRole, {});
        item->setData(c, kLinienRole, {});
        return faaUndefiniert;
    }
    QFont font = vtResult->font();
    fmt->WriteToFont(font);
    item->setFont(c, font);
    item->setForeground(c, ColorToQColor(fmt->GetColorOption(eaftFont_Color)));
    item->setBackground(c, ColorToQColor(fmt->GetColorOption(eaftBackground_Color)));
    Linien linien;
    for (size_t s = 0; s < linien.seiten.size(); ++s) {
        // Each side's options follow one another: count, colour, width.
        const TEAFormatOptionType anzahl = kLinienAnzahl[s];
        linien.seiten[s] = {int(fmt->GetIntegerOption(anzahl)), int(fmt->GetColorOption(TEAFormatOptionType(anzahl + 1))),
                            int(fmt->GetIntegerOption(TEAFormatOptionType(anzahl + 2)))};
    }
    item->setData(c, kLinienRole, QVariant::fromValue(linien));
    return fmt->GetAnzeigeArtOption(eaftAnzeigeart);
}

void TfrmEAGldAuswResultTree::SetMitFormatLevel(bool b)
{
    fMitFormatLevel = b;
    RefreshTree(false);
}

void TfrmEAGldAuswResultTree::SetDruckFilter(bool b)
{
    fDruckFilter = b;
    RefreshTree(false);
}

void TfrmEAGldAuswResultTree::TransferDruckFilter()
{
    if (!fMgr)
        return;
    // Rows without a node of their own (under the zero filter) print as before the filter.
    fMgr->SetDruckFilterVisible(true);
    if (!fDruckFilter)
        return;
    const std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (TEAGldAuswResultRow* r = rowVon(item); r && !istDummy(item))
            r->DruckFilterVisible = item->checkState(0) != Qt::Unchecked;
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < vtResult->topLevelItemCount(); ++i)
        walk(vtResult->topLevelItem(i));
}

TEAGldAuswResultRow* TfrmEAGldAuswResultTree::AktuelleZeile(TEAFormatFuer& ff) const
{
    const QTreeWidgetItem* i = vtResult->currentItem();
    TEAGldAuswResultRow* r = i ? rowVon(i) : nullptr;
    if (!r)
        return nullptr;
    ff = istDummy(i) ? effSumme : i->isExpanded() && i->childCount() > 0 ? effUeberschrift : effDaten;
    return r;
}

void TfrmEAGldAuswResultTree::SetGoingDown(bool b)
{
    fGoingDown = b;
    vtResult->setUpdatesEnabled(!b);
}

void TfrmEAGldAuswResultTree::RefreshTree(bool recalc)
{
    SetGoingDown(false);
    fInRefresh = true;
    const auto ende = qScopeGuard([this] { fInRefresh = false; });
    vtResult->clear();
    fSpannweiten.clear();
    TEAGldAuswResultRow* root = fMgr ? fMgr->Root() : nullptr;
    if (!root)
        return;
    try {
        baumAufbauen(root, recalc);
    } catch (std::exception& e) {
        // A half-built tree would show figures of two computations: it goes, the user reads why,
        // and the caller stops without a second message.
        AbortAnyTransaction();
        TApplication::Instance().HandleException(this, e);
        vtResult->clear();
        fSpannweiten.clear();
        throw ESilentRIViolation(QStringLiteral("Schwerer Fehler!"));
    }
}

void TfrmEAGldAuswResultTree::baumAufbauen(TEAGldAuswResultRow* root, bool recalc)
{
    const auto fertig = warten(QStringLiteral("1/2"));
    if (recalc)
        fMgr->ReCalc(false);
    lbWait2->setText(QStringLiteral("2/2"));
    lbWait2->repaint();
    spaltenEinrichten();
    // The items are built and filled apart from the tree, which then takes them in one step.
    fNeueOberste.clear();
    const auto nichtAngenommen = qScopeGuard([this] {
        qDeleteAll(fNeueOberste);
        fNeueOberste.clear();
    });
    kinderAnlegen(nullptr, root);
    // Groups open as the structure lines remember them; texts follow the open
    // state.
    std::vector<QTreeWidgetItem*> offene;
    std::function<void(QTreeWidgetItem*)> einrichten = [&](QTreeWidgetItem* item) {
        const TEAGldAuswResultRow* r = rowVon(item);
        const bool offen = !istDummy(item) && item->childCount() > 0
                           && (!(r && r->gld()) || fMgr->AuswResultVisible(r->gld()) == eavExpanded);
        if (offen)
            offene.push_back(item);
        texteSetzen(item, offen);
        for (int i = 0; i < item->childCount(); ++i)
            einrichten(item->child(i));
    };
    for (QTreeWidgetItem* item : std::as_const(fNeueOberste))
        einrichten(item);
    vtResult->addTopLevelItems(fNeueOberste);
    fNeueOberste.clear();
    for (QTreeWidgetItem* item : offene)
        item->setExpanded(true);
    const TEAGldAuswResultRow* erste = root->SubRows().Count() > 0 ? root->SubRows().GetItem(0) : nullptr;
    lbCaption1->setText(erste ? erste->SeitenUeberschrift[0] : QString());
    lbCaption2->setText(erste ? erste->SeitenUeberschrift[1] : QString());
    lbCaption3->setText(erste ? erste->SeitenUeberschrift[2] : QString());
}
