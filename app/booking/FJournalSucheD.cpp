/*
 * Shows the vouchers of a TJournalList as rows of several kinds, lets the user act on the row
 * clicked and passes printing, copying, accruals and export to hooks. JournalSucheBlock reads one
 * voucher and makes its rows as plain data, for the window and for print alike. The window keeps
 * the rows in fRows, in step with the items of bxDaten, and a delegate draws them from one column
 * table that also feeds the header strip and the hints. A mouse press stores the row's keys in the
 * tmp fields, which the menu commands read. The list belongs either to the criteria window or,
 * held in fEigene, to this window.
 */
#include "app/booking/FJournalSucheD.h"

#include "app/booking/FJournalSuche.h"
#include "app/booking/JournalSuche.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/settlement/FJournalKorrekturErgebnis.h"
#include "app/settlement/JournalKorrektur2.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "plugins/actions/ActionMgr.h"

#include "base/controls/LvHints.h"
#include "base/forms/Application.h"
#include "base/forms/FormStates.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/CTypInfo.h"
#include "base/values/SysFormat.h"
#include "base/values/Values.h"

#include <QtCore/QBuffer>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace {

// Registers the one window opened by Oeffnen; windows made by modalZeigen are not entered here.
// The destructor clears it.
TfmJournalSucheD* journalSucheDInstanz = nullptr;
const QString journalSucheDProfil = QStringLiteral("fmJournalSucheD.Optionen");

// Equals the longest row of the column table, the cost row with 15 cells; a longer row type needs
// a higher value for SpalteBei to reach its end.
constexpr int kSpalten = 15;
constexpr int kTypen = 7;

// One cell of the column table: width at 100 %, alignment ('L', 'R', 'F' bold, 'I' archive
// icon), caption of the header strip, hint format and the property paths of the hint.
struct TJsdSpalte {
    // A negative width ends the row for drawing and for finding the column; the separator type
    // uses it to have no columns.
    int breite = 100;
    char ausrichtung = 'L';
    const char* ueberschrift = "";
    const char* hint = "";
    const char* pfade = "";
};

// Yields six paths, three amounts each followed by its currency, to match the six %s of the amount
// hints. The argument must be a string literal, since the pieces are joined by literal
// concatenation.
#define QK_BETRAG_PFADE(r)                                                                                              \
    r ".Konto_Betrag.Betrag_Primaer," r ".Konto_Betrag.Waehrung_Primaer.Bezeichnung," r ".Konto_Betrag.Betrag_Inland," r \
      ".Konto_Betrag.Waehrung_Inland.Bezeichnung," r ".Konto_Betrag.Betrag_Inland_Alternativ," r                         \
      ".Konto_Betrag.Waehrung_Inland_Alternativ.Bezeichnung"

const std::vector<std::vector<TJsdSpalte>>& spaltenTabelle()
{
    // The outer order must follow TListBoxItemType, whose value is the index, and the cells must
    // stand in the order in which JournalSucheBlock fills fTexte. Moving a column means changing
    // both places.
    static const std::vector<std::vector<TJsdSpalte>> t = {
        // ltJournalHeader
        {{100, 'L', "Journal", "Journal", ""},
         {40, 'L', "B-Art", "Belegart: %s %s", "Belegart.Code,Belegart.Bezeichnung"},
         {130, 'L', "Bel. Nr.", "Belegnummer: %s", "Belegnummer"},
         {20, 'I', "BA", "Nummer im BelegArchiv: %s", "ExterneUID"},
         {70, 'L', "Bel. Datum", "Belegdatum: %s", "Belegdatum"},
         {50, 'L', "Zeilen Nr.", "Zeilennummer: %s", "Zeilennummer"},
         {60, 'L', "", "%s", "ID"},
         {100, 'L', "Geb. von", "Gebucht von: %s %s (%s)",
          "Benutzer.SBenutzer.Anmeldename,Benutzer.SBenutzer.Name,Benutzer.SBenutzer.ID"},
         {150, 'L', "BA-Text", "Bankautomatik-Text: %s", "BankautomatikText"}},
        // ltJournalZeile
        {{100, 'L', "Zeile", "Zeile", ""},
         {80, 'F', "Soll", "Sollkonto: %s %s (%s) %s",
          "SollKonto, SollKontoRec.Konto.Kurztext, SollKontoRec.Alt_PersSammKto.Ktonr, SollKontoRec.Konto.Ktonr"},
         {100, 'R', "Betrag", "Betrag: %s %s (%s %s, %s %s)", QK_BETRAG_PFADE("SollKontoRec")},
         {40, 'L', "Wäh.", "Währung: %s", "SollKontoRec.Konto_Betrag.Waehrung_Primaer.Bezeichnung"},
         {80, 'F', "Haben", "Habenkonto: %s %s (%s) %s",
          "HabenKonto, HabenKontoRec.Konto.Kurztext, HabenKontoRec.Alt_PersSammKto.Ktonr, HabenKontoRec.Konto.Ktonr"},
         {100, 'R', "Betrag", "Betrag: %s %s (%s %s, %s %s)", QK_BETRAG_PFADE("HabenKontoRec")},
         {40, 'L', "Wäh.", "Währung: %s", "HabenKontoRec.Konto_Betrag.Waehrung_Primaer.Bezeichnung"},
         {180, 'L', "Buchungstext", "Buchungstext: %s", "Buchungstext"},
         {20, 'L', "Nr", "int. Nr.: %s", "inSplitt_Nummer"}},
        // ltJournalZeileSteuer
        {{100, 'L', "Steuer", "Steuer", ""},
         {80, 'L', "Soll", "Sollkonto: %s %s %s", "SollMwstKonto, SollMwstKontoRec.Konto.Kurztext, SollMwstKontoRec.Konto.Ktonr"},
         {100, 'R', "Betrag", "Betrag: %s %s (%s %s, %s %s)", QK_BETRAG_PFADE("SollMwstKontoRec")},
         {40, 'L', "Wäh.", "Währung %s", "SollMwstKontoRec.Konto_Betrag.Waehrung_Primaer.Bezeichnung"},
         {80, 'L', "Haben", "Habenkonto: %s %s %s",
          "HabenMwstKonto, HabenMwstKontoRec.Konto.Kurztext, HabenMwstKontoRec.Konto.Ktonr"},
         {100, 'R', "Betrag", "Betrag: %s %s (%s %s, %s %s)", QK_BETRAG_PFADE("HabenMwstKontoRec")},
         {40, 'L', "Wäh.", "Währung: %s", "HabenMwstKontoRec.Konto_Betrag.Waehrung_Primaer.Bezeichnung"},
         {80, 'L', "Mwst Periode", "Mwst-Periode: (siehe oben)", ""},
         {60, 'L', "Mwst Soll", "Mwstkennzeichen Soll: %s %s %s",
          "SollKontoRec.Hausfinanzamt.Nation_Code, SollKontoRec.Mwst_Art.Short, SollKontoRec.Uva_Detail.Bezeichnung"},
         {60, 'L', "Mwst Haben", "Mwstkennzeichen Haben: %s %s %s",
          "HabenKontoRec.Hausfinanzamt.Nation_Code, HabenKontoRec.Mwst_Art.Short, HabenKontoRec.Uva_Detail.Bezeichnung"}},
        // ltKoreBewegung
        {{100, 'L', "Kore", "Kore", ""},
         {80, 'L', "S/H", "für Sollbuchung: %s", "Konto_Bewegung.Sollbuchung"},
         {80, 'L', "Datum", "Datum: %s", "Datum"},
         {60, 'L', "Prf", "Profitcenter: %s %s", "Profitcenter.Code, Profitcenter.Bezeichnung"},
         {80, 'L', "Ktr", "Kostenträger: %s %s", "Kostentraeger.Code, Kostentraeger.Bezeichnung"},
         {60, 'L', "Kst", "Kostenstelle: %s %s", "Kostenstelle.Code, Kostenstelle.Bezeichnung"},
         {60, 'L', "Koart", "Kostenart: %s %s", "Kostenart.Code, Kostenart.Bezeichnung"},
         {100, 'L', "Betrag", "Betrag: %s", "Betrag"},
         {40, 'L', "Wäh.", "Währung: %s", "Waehrung.Bezeichnung"},
         {40, 'L', "Art", "Art: %s", "Buchungsart.Text"},
         {40, 'L', "Typ", "Typ: %s", "KoartTyp.text"},
         {60, 'L', "Menge", "Menge: %s %s", "Menge, Kostenart.Mengeneinheit.Kurzbezeichnung"},
         {30, 'L', "Einh.", "Einh. %s", "Kostenart.Mengeneinheit.Bezeichnung"},
         {50, 'L', "Z1", "Zusatzfeld 1: %s %s", "Zusatzfeld1.Code, Zusatzfeld1.Bezeichnung"},
         {50, 'L', "Z2", "Zusatzfeld 2: %s %s", "Zusatzfeld2.Code, Zusatzfeld2.Bezeichnung"}},
        // ltTrennlinieJH
        {{-1, 'L', "", "", ""}},
        // ltOPHeader
        {{100, 'L', "OP-Kopf", "OP-Kopf", ""},
         {70, 'L', "OP-Datum", "OP-Datum: %s", "OP_Datum"},
         {130, 'L', "OP-Nummer", "OP-Nummer: %s", "OP_Nummer"},
         {100, 'R', "Rechnung", "Gesamt: %s", "SummeEntstehung.Betrag_Primaer"},
         {100, 'R', "Offen", "Offen: %s", "SummeOffen.Betrag_Primaer"},
         {40, 'L', "Wäh.", "Währung: %s", "Waehrung.Bezeichnung"}},
        // ltOPBewegung
        {{100, 'L', "OP-Bewegung", "OP-Bewegung", ""},
         {70, 'L', "", "", ""},
         {130, 'L', "Status", "Zahlungsstatus: %s", "Zahlungsstatus.Text"},
         {100, 'L', "Vorgang", "Buchvorgang: %s", "BuchvorgangTextEff"},
         {100, 'R', "Betrag", "Betrag: %s", "Betrag"},
         {40, 'L', "Wäh.", "Währung: %s", "Waehrung.Bezeichnung"}},
    };
    return t;
}

#undef QK_BETRAG_PFADE

const TJsdSpalte& spalte(TListBoxItemType typ, int j)
{
    // Stands in for a column beyond the end of a row type: 100 wide, with no caption and no hint.
    // HintText therefore returns nothing there.
    static const TJsdSpalte leer;
    const auto& zeile = spaltenTabelle()[size_t(typ)];
    return j >= 0 && j < int(zeile.size()) ? zeile[size_t(j)] : leer;
}

// The item text in bxDaten is just this marker; what the user sees is drawn by the delegate from
// fRows. Indexed by the row type like the column table.
const QString rowMarker[kTypen] = {QStringLiteral("JouHeader:"), QStringLiteral("Zeile:"), QStringLiteral("ZeileSteuer:"),
                                   QStringLiteral("Kore-Bew:"), QStringLiteral("Trennlinie"), QStringLiteral("OPHeader:"),
                                   QStringLiteral("OPBewegung:")};

// The value of a property path of a record as the hint line shows it; a path that cannot be
// evaluated gives the path itself (ok false).
QString pfadWert(TRecord& rec, const QString& path, bool* ok = nullptr)
{
    // The path starts at the actual class of the record, so the same function serves vouchers,
    // lines, open items and cost movements.
    TCPropInfoChain chain;
    chain.SetRootClass(rec.ClassType());
    if (!chain.SetPropNameSafe(path)) {
        if (ok)
            *ok = false;
        return path;
    }
    // ok tells only that the path exists. An evaluation that throws, or that gives no value,
    // returns empty text with ok still true.
    if (ok)
        *ok = true;
    std::unique_ptr<TValue> v;
    try {
        v = chain.CreateValue(TInstance(&rec));
    } catch (const std::exception&) {
        return QString();
    }
    if (!v)
        return QString();
    // Booleans become "Ja" or "Nein", a date of 0.0 becomes empty text, and anything else shows
    // its own text, trimmed.
    if (auto* b = dynamic_cast<TValueBoolean*>(v.get()))
        return b->GetAsLongint() != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
    if (auto* dt = dynamic_cast<TValueDateTime*>(v.get()))
        return dt->GetAsDateTime().Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), dt->GetAsDateTime());
    if (auto* d = dynamic_cast<TValueDate*>(v.get()))
        return d->GetAsDateTime().Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d->GetAsDateTime());
    return v->GetAsString().trimmed();
}

QString anzeigeWert(TRecord& rec, const QString& path) { return JournalSucheAnzeigeWert(rec, path); }

QString belegartText(int32_t id)
{
    TBaseBelegart art;
    // ID 0 is caught before the read; an ID without a record also gives an empty cell.
    return id != 0 && OPLiesID(art, id) ? art.LBezeichnung().trimmed() : QString();
}

QString waehrungText(const TbetragRec* b)
{
    // Both the amount record and its currency may be missing; either case leaves the cell empty.
    const TWaehrungDaten* w = b ? b->LWaehrungPrimaer() : nullptr;
    return w ? w->Bezeichnung.trimmed() : QString();
}

QString betragText(const TbetragRec* b) { return b ? BetragString(b->LBetragPrimaer()) : QString(); }

// The VAT mark of a movement: nation code, VAT kind and the return line's number; bracketed for
// input tax that may not be deducted. The hint names the line by its description.
QString mwstKennzeichen(TKontoBewegung& kb)
{
    QStringList teile;
    for (const char* p : {"Hausfinanzamt.Nation_Code", "Mwst_Art.Short", "Uva_Detail.Code"}) {
        bool ok = false;
        const QString w = pfadWert(kb, QString::fromLatin1(p), &ok);
        // pfadWert hands back the path itself when it cannot be resolved, so without the test of
        // ok a property name would appear in the cell.
        if (ok && !w.isEmpty())
            teile << w;
    }
    QString t = teile.join(u' ');
    // The brackets go round the joined text: parts "AT", "V" and "60" give "(AT V 60)". Testing
    // for empty text prevents a bare "()".
    if (kb.LMwst_Art_Nr() == maVorsteuer && kb.fNichtVstAbzugsberch && !t.isEmpty())
        t = u'(' + t + u')';
    return t;
}

template <class R>
std::vector<int32_t> jsdIDs(R& r, const std::function<bool(R&)>& dabei)
{
    std::vector<int32_t> ids;
    // The caller must have set the key first. Reading ends at the first record that dabei rejects,
    // so the wanted records have to lie side by side in that key. Returning bare IDs lets the
    // caller read other records in between without disturbing the cursor.
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && dabei(r); r.GetPB()->Next())
        ids.push_back(r.fID);
    return ids;
}

} // namespace

QString JournalSucheAnzeigeWert(TRecord& rec, const QString& path)
{
    bool ok = false;
    const QString w = pfadWert(rec, path, &ok);
    // For cells, a path that does not resolve gives empty text, where the hint would show the
    // path.
    return ok ? w : QString();
}

namespace {

template <class R>
std::unique_ptr<TRecord> jsdLesen(int32_t id)
{
    auto r = std::make_unique<R>();
    // Null means that the record could not be read, for example because it was deleted after the
    // row had been built.
    return OPLiesID(*r, id) ? std::unique_ptr<TRecord>(std::move(r)) : nullptr;
}

// Sets a global switch of the record layer for a scope and puts the old value back.
class TJsdSchalter {
public:
    // fVorher is filled in the initialiser list, before the body overwrites the switch; assigning
    // first would lose the old value.
    TJsdSchalter(bool& schalter, bool wert) : fSchalter(schalter), fVorher(schalter) { schalter = wert; }
    // Runs on exceptions too, so a failed read or print leaves the global switch as it was.
    ~TJsdSchalter() { fSchalter = fVorher; }
    // A copy would put the old value back a second time, possibly after the switch had been
    // changed again.
    TJsdSchalter(const TJsdSchalter&) = delete;
    TJsdSchalter& operator=(const TJsdSchalter&) = delete;

private:
    bool& fSchalter;
    bool fVorher;
};

} // namespace

std::unique_ptr<TRecord> TCListBoxItem::LiesRecord() const
{
    // Reads the record anew at each call, so a hint shows the stored state and not that of the
    // moment the row was made. Tax rows share the line's record, because JournalSucheBlock gives
    // both the ID of the line as key.
    switch (fListBoxItemType) {
    case ltJournalHeader:
        return jsdLesen<TJournalHeader>(fKeyID);
    case ltJournalZeile:
    case ltJournalZeileSteuer:
        return jsdLesen<TJournalZeile>(fKeyID);
    case ltKoreBewegung:
        return jsdLesen<TKoreBewegung>(fKeyID);
    case ltOPHeader:
        return jsdLesen<TOPHeader>(fKeyID);
    case ltOPBewegung:
        return jsdLesen<TOPBewegung>(fKeyID);
    case ltTrennlinieJH:
        break;
    }
    return nullptr;
}

// Draws the rows: the texts of a row in the columns of its type, rules and separators.
class TJournalSucheDelegate : public QStyledItemDelegate {
public:
    explicit TJournalSucheDelegate(TfmJournalSucheD* form) : QStyledItemDelegate(form), fForm(form) { }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const TCListBoxItem* z = zeile(index.row());
        // Separators stay 3 pixels high at any scale; other rows are 16 pixels at 100 percent and
        // 24 at 150.
        if (z && z->fListBoxItemType == ltTrennlinieJH)
            return QSize(10, 3);
        return QSize(10, 16 * fForm->FScaledPrz / 100);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TCListBoxItem* z = zeile(index.row());
        // While lockUpdate is set the rows are being rebuilt, and the list items and fRows may
        // differ in number.
        if (!z || fForm->lockUpdate)
            return;
        p->save();
        const QRect r = option.rect;
        const bool gewaehlt = option.state & QStyle::State_Selected;
        if (z->fListBoxItemType == ltTrennlinieJH) {
            p->fillRect(r, gewaehlt ? QColor(Qt::darkBlue) : QColor(Qt::blue));
            // This early way out also has to undo save, otherwise the painter keeps a state too
            // many.
            p->restore();
            return;
        }
        p->fillRect(r, gewaehlt ? option.palette.highlight() : option.palette.base());
        p->setPen(gewaehlt ? option.palette.highlightedText().color() : option.palette.text().color());
        int x = r.left();
        int breiteGesamt = 0;
        for (int j = 0; j < z->fAnzahlStrings; ++j) {
            const int w = fForm->SkalierteBreite(z->fListBoxItemType, j);
            if (w < 0)
                break;
            const TJsdSpalte& s = spalte(z->fListBoxItemType, j);
            // Leaves 6 pixels free on each side of the text; max keeps a narrow column from
            // getting a negative width.
            const QRect zelle(x + 6, r.top(), std::max(0, w - 12), r.height());
            const QString text = j < z->fTexte.size() ? z->fTexte[j] : QString();
            // The text of this column is not written but decides whether an icon appears. The icon
            // also tells whether the present user may open the document.
            if (s.ausrichtung == 'I') {
                if (!text.isEmpty()) {
                    // The square has to fit both ways: a column of 20 pixels in a row of 16 gives
                    // min(16, 14), so 14 pixels, centred in the cell.
                    const int seite = std::min(std::max(2, w - 4), r.height() - 2);
                    BelegarchivIcon(BelegarchivDarfSehen(z->fBenutzerID)).paint(p, QRect(x + (w - seite) / 2, r.top() + (r.height() - seite) / 2, seite, seite));
                }
            } else {
                QFont f = option.font;
                // Set for each cell, because a bold account number would otherwise carry over into
                // the amount beside it.
                f.setBold(s.ausrichtung == 'F');
                p->setFont(f);
                const Qt::Alignment a = (s.ausrichtung == 'R' ? Qt::AlignRight : s.ausrichtung == 'C' ? Qt::AlignHCenter : Qt::AlignLeft)
                                      | Qt::AlignVCenter;
                // The text is shortened with the metrics of the font just chosen; bold text needs
                // more room than option.font would suggest.
                p->drawText(zelle, int(a) | Qt::TextSingleLine, QFontMetrics(f).elidedText(text, Qt::ElideRight, zelle.width()));
            }
            x += w;
            breiteGesamt += w;
            p->drawLine(x - 1, r.top(), x - 1, r.bottom());
        }
        // A rule on top of line rows, open items (grey) and a cost group's first row, as wide as
        // this row's or the previous row's columns.
        const bool regel = z->fListBoxItemType == ltJournalZeile || z->fListBoxItemType == ltOPHeader
                        || (z->fListBoxItemType == ltKoreBewegung && z->fTrennLinie);
        if (regel) {
            // Takes the wider of the two rows, so that the rule also closes off a previous row
            // whose columns reach further right. Without a predecessor its own width counts.
            int breite = breiteGesamt;
            if (z->fVorgaenger) {
                int vb = 0;
                for (int j = 0; j < z->fVorgaenger->fAnzahlStrings; ++j) {
                    const int w = fForm->SkalierteBreite(z->fVorgaenger->fListBoxItemType, j);
                    if (w < 0)
                        break;
                    vb += w;
                }
                breite = std::max(breite, vb);
            }
            p->setPen(z->fListBoxItemType == ltOPHeader ? QColor(Qt::gray) : option.palette.text().color());
            p->drawLine(r.left(), r.top(), r.left() + breite, r.top());
        }
        p->restore();
    }

private:
    const TCListBoxItem* zeile(int row) const
    {
        // Row i of the list widget is fRows[i]; a row outside the range gives null, which sizeHint
        // and paint both handle.
        return row >= 0 && row < int(fForm->fRows.size()) ? fForm->fRows[size_t(row)].get() : nullptr;
    }
    TfmJournalSucheD* fForm;
};

// The header strip: the captions of the row type under the mouse, with column lines.
class TJournalSucheKopf : public QWidget {
public:
    TJournalSucheKopf(TfmJournalSucheD* form, QWidget* parent) : QWidget(parent), fForm(form) { setObjectName(QStringLiteral("pnHeader")); }
    void Setzen(TListBoxItemType typ)
    {
        fTyp = typ;
        // Asks for a repaint, as a change of the row type alone would leave the old captions on
        // the screen.
        update();
    }
    TListBoxItemType Typ() const { return fTyp; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        const QStringList ueberschriften = TfmJournalSucheD::Ueberschriften(fTyp);
        int x = 0;
        for (int j = 0; j < ueberschriften.size(); ++j) {
            // Uses the same widths as the delegate, so the captions stand exactly over the cells.
            // A separator has a negative width and therefore draws no caption.
            const int w = fForm->SkalierteBreite(fTyp, j);
            if (w < 0)
                break;
            p.drawText(QRect(x + 6, 0, std::max(0, w - 12), height()), Qt::AlignLeft | Qt::AlignVCenter, ueberschriften[j]);
            x += w;
            p.drawLine(x - 1, 0, x - 1, height());
        }
    }

private:
    TfmJournalSucheD* fForm;
    TListBoxItemType fTyp = ltJournalHeader;
};

TfmJournalSucheD::TfmJournalSucheD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmJournalSucheD"));
    SetCaption(QStringLiteral("Journalsuche Ergebnis"));
    auto* root = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    const auto box = [this, oben](const QString& text, const char* name) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        oben->addWidget(c);
        return c;
    };
    cbOPAnzeigen = box(QStringLiteral("OPs Anzeigen"), "cbOPAnzeigen");
    cbImmerMitOP = box(QStringLiteral("fix"), "cbImmerMitOP");
    cbImmerMitOP->setToolTip(QStringLiteral("OP immer anzeigen"));
    cbKoreAnzeigen = box(QStringLiteral("Kore Anzeigen"), "cbKoreAnzeigen");
    cbImmerKore = box(QStringLiteral("fix"), "cbImmerKore");
    cbImmerKore->setToolTip(QStringLiteral("Kore immer anzeigen"));
    cbEAInterne = box(QStringLiteral("\"autom. Evidenz\""), "cbEAInterne");
    cbEAInterne->setChecked(true);
    oben->addStretch(1);
    root->addLayout(oben);
    // The header strip floats above the row under the mouse; hidden until the mouse is over one.
    pnHeader = new TJournalSucheKopf(this, this);
    pnHeader->setFixedHeight(18);
    pnHeader->hide();
    bxDaten = new QListWidget(this);
    bxDaten->setObjectName(QStringLiteral("bxDaten"));
    bxDaten->setItemDelegate(new TJournalSucheDelegate(this));
    // The separators are lower than the other rows; with uniform sizes Qt would use one height for
    // every item.
    bxDaten->setUniformItemSizes(false);
    bxDaten->setMouseTracking(true);
    // Without tracking, move events arrive only while a button is held and neither hint nor header
    // strip would follow the mouse. The filter sits on the viewport, since that is the widget
    // which receives the mouse events of an item view.
    bxDaten->viewport()->setMouseTracking(true);
    bxDaten->viewport()->installEventFilter(this);
    bxDaten->setSelectionMode(QAbstractItemView::SingleSelection);
    root->addWidget(bxDaten, 1);
    lbTest = new QLabel(this);
    lbTest->setObjectName(QStringLiteral("lbTest"));
    root->addWidget(lbTest);
    auto* fuss = new QHBoxLayout;
    cbResult = new QLabel(this);
    cbResult->setObjectName(QStringLiteral("cbResult"));
    fuss->addWidget(cbResult, 1);
    const auto knopf = [this, fuss](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        fuss->addWidget(b);
        return b;
    };
    nbREfresh = knopf(QStringLiteral("&neu Anzeigen"), "nbREfresh");
    nbDrucken = knopf(QStringLiteral("&Drucken"), "nbDrucken");
    nbSchliessen = knopf(QStringLiteral("&Schließen"), "nbSchliessen");
    root->addLayout(fuss);
    ConnectGuarded(nbREfresh, &QPushButton::clicked, [this] { nbREfreshClick(); });
    ConnectGuarded(nbDrucken, &QPushButton::clicked, [this] { nbDruckenClick(); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] {
        // Setting the result ends a modal run; a window shown with Show has no such loop and needs
        // Close.
        SetModalResult(mrOk);
        if (!IsModal())
            Close();
    });
    // A fixed box keeps its display box ticked.
    for (auto [fix, anzeige] : {std::pair {cbImmerMitOP, cbOPAnzeigen}, std::pair {cbImmerKore, cbKoreAnzeigen}}) {
        // Copied into a plain pointer, because a structured binding cannot be captured by a lambda
        // before C++20.
        QCheckBox* a = anzeige;
        connect(fix, &QCheckBox::toggled, this, [a](bool an) {
            if (an)
                a->setChecked(true);
            // Releasing the fixed box only unlocks the display box, which keeps its tick until the
            // user removes it.
            a->setEnabled(!an);
        });
    }

    pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    const auto befehl = [this](const QString& text, const char* name, auto fn, const QKeySequence& key = {}) {
        QAction* a = pmCommand->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        // The keys show in the menu; FormShortCut handles them.
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        ConnectGuarded(a, &QAction::triggered, fn);
        return a;
    };
    miRefresh = befehl(QStringLiteral("&neu Anzeigen"), "miRefresh", [this] {
        // The direct call would bypass a disabled button, hence the test; the closing command uses
        // click(), which does nothing on a disabled button.
        if (nbREfresh->isEnabled())
            nbREfreshClick();
    }, QKeySequence(Qt::Key_F5));
    miSchliessen = befehl(QStringLiteral("&Schließen"), "miSchliessen", [this] { nbSchliessen->click(); }, QKeySequence(Qt::Key_Escape));
    pmCommand->addSeparator();
    miBelegarchiv = befehl(QStringLiteral("im Belegarchiv anzeigen..."), "miBelegarchiv", [this] { miBelegarchivClick(); });
    // The three commands share one handler and differ in the kind passed on: 0 copies, 1 reverses
    // and 2 reverses with the VAT taken over one to one.
    miKopieren = befehl(QStringLiteral("&Kopieren..."), "miKopieren", [this] { miStornierenClick(0); });
    miStornieren = befehl(QStringLiteral("S&tornieren..."), "miStornieren", [this] { miStornierenClick(1); });
    miAbgrenzen = befehl(QStringLiteral("&Abgrenzen..."), "miAbgrenzen", [this] { miAbgrenzenClick(); });
    pmCommand->addSeparator();
    mijkV0toV1 = befehl(QStringLiteral("jkV0toV1"), "mijkV0toV1", [this] { miJkV0toV1Click(); });
    miExportieren = befehl(QStringLiteral("Exportieren (intern)"), "miExportieren", [this] { miExportierenClick(false, false); });
    miExportierenEine = befehl(QStringLiteral("Exportieren Eine (intern)"), "miExportierenEine", [this] { miExportierenClick(true, false); });
    miExportierenOPDatum = befehl(QStringLiteral("Exportieren OPdatum < bj.bis (intern)"), "miExportierenOPDatum",
                                  [this] { miExportierenClick(false, true); });
    miLoeschenIntern = befehl(QStringLiteral("Löschen (intern)"), "miLoeschenIntern", [this] { miLoeschenInternClick(); });
    miLoeschenInternAlle = befehl(QStringLiteral("Löschen (intern) alle"), "miLoeschenInternAlle", [this] { miLoeschenInternAlleClick(); });
    miStornierenUst = befehl(QStringLiteral("Stornieren (Ust 1:1) (intern)"), "miStornierenUst", [this] { miStornierenClick(2); });
    bxDaten->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bxDaten, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Sets the commands for the row clicked before the menu appears. The call from aboutToShow
        // repeats it with the same outcome and also covers a menu opened in some other way.
        pmCommandPopup();
        pmCommand->popup(bxDaten->viewport()->mapToGlobal(pos));
    });
    connect(pmCommand, &QMenu::aboutToShow, this, [this] { pmCommandPopup(); });
    miBelegarchiv->setVisible(glbBelegArchivAktiv);
    // A window opened by Oeffnen frees itself on closing; modalZeigen switches this off because it
    // owns its window.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 480);
}

TfmJournalSucheD::~TfmJournalSucheD()
{
    // The comparison matters, since a modal window that ends must not unregister the open result
    // window.
    if (journalSucheDInstanz == this)
        journalSucheDInstanz = nullptr;
    // Keeps the delegate from drawing rows while the window is being taken down.
    lockUpdate = true;
}

TfmJournalSucheD* TfmJournalSucheD::Instanz() { return journalSucheDInstanz; }

TfmJournalSucheD* TfmJournalSucheD::Oeffnen(QWidget* owner)
{
    TfmJournalSucheD* d = journalSucheDInstanz;
    // After creation the window is registered, so later searches fill the same window; owner is
    // used only the first time.
    if (!d) {
        d = TFormBase::CreateForm<TfmJournalSucheD>(owner);
        journalSucheDInstanz = d;
    }
    d->Show();
    d->raise();
    d->activateWindow();
    return d;
}

void TfmJournalSucheD::FormShow()
{
    TFormBase::FormShow();
    // These commands appear only for the internal administrator; their handlers for deleting and
    // exporting test the flag again.
    const bool intern = InternerAdmin;
    for (QAction* a : {mijkV0toV1, miExportieren, miExportierenEine, miExportierenOPDatum, miLoeschenIntern, miLoeschenInternAlle,
                       miStornierenUst})
        a->setVisible(intern);
    // The box for internal evidence movements only where the company keeps them.
    cbEAInterne->setVisible(firmenStamm && firmenStamm->fEinAus_Modus);
    // A single voucher's window neither restores nor stores its place and options.
    if (!FJHModus) {
        // Loading the profile changes the check boxes alone; the rows follow with the next
        // AddAllJLI.
        RestorePosSize();
        profilLaden();
    }
}

void TfmJournalSucheD::FormClose(TCloseAction& action)
{
    if (!FJHModus) {
        // Both stores come before the base class handles the closing, while boxes and geometry
        // still hold their last state.
        profilSpeichern();
        StorePosSize();
    }
    TFormBase::FormClose(action);
}

void TfmJournalSucheD::profilLaden()
{
    if (!PersistentFormStates)
        return;
    TFormState* st = PersistentFormStates->Find(journalSucheDProfil);
    if (!st)
        return;
    const QByteArray d = st->GetCustomInfo().data();
    // Data shorter than the five boxes is ignored as a whole, so the presets of the constructor
    // stay.
    if (d.size() < 5)
        return;
    // The order is the storage format, one byte for each box, and must equal that in
    // profilSpeichern. The display boxes come before the fixed ones: a stored 0 for "OPs Anzeigen"
    // with 1 for its "fix" ends ticked and locked, because the toggle of the fixed box runs last.
    QCheckBox* boxen[] = {cbOPAnzeigen, cbKoreAnzeigen, cbImmerMitOP, cbImmerKore, cbEAInterne};
    for (int i = 0; i < 5; ++i)
        boxen[i]->setChecked(d[i] != 0);
}

void TfmJournalSucheD::profilSpeichern()
{
    if (!PersistentFormStates)
        return;
    // Has exactly the length that profilLaden demands.
    QByteArray d(5, '\0');
    QCheckBox* boxen[] = {cbOPAnzeigen, cbKoreAnzeigen, cbImmerMitOP, cbImmerKore, cbEAInterne};
    for (int i = 0; i < 5; ++i)
        d[i] = boxen[i]->isChecked() ? 1 : 0;
    PersistentFormStates->GetFormState(journalSucheDProfil)->GetCustomInfo().buffer() = d;
}

bool TfmJournalSucheD::FormShortCut(QKeyEvent* key)
{
    // Only the bare key counts, so combinations such as Ctrl+F5 go on to the base class.
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_F5) {
        if (nbREfresh->isEnabled())
            nbREfreshClick();
        // The key counts as handled even while the button is disabled, so that no other handler
        // reacts to it.
        return true;
    }
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Escape) {
        nbSchliessen->click();
        return true;
    }
    return TFormBase::FormShortCut(key);
}

bool TfmJournalSucheD::ScaleMe(int percent)
{
    // 0 stands for unscaled. The value must be set before the new layout is made, because sizeHint
    // computes the row height from it.
    FScaledPrz = percent == 0 ? 100 : percent;
    bxDaten->doItemsLayout();
    return TFormBase::ScaleMe(percent);
}

int TfmJournalSucheD::SkalierteBreite(TListBoxItemType typ, int j) const
{
    if (spalte(typ, j).breite < 0)
        return -1;
    // Differences of rounded positions, so that rounding does not add up over the columns.
    const auto position = [&](int bis) {
        // Adds up the columns from the left to bis and rounds only the sum. At 125 percent the
        // header columns 130, 20 and 70 end at 338, 363 and 450, which makes them 163, 25 and 87
        // wide; the last edge is exactly 360 times 1.25.
        int summe = 0;
        for (int i = 0; i <= bis; ++i)
            summe += std::max(0, spalte(typ, i).breite);
        return int(std::lround(double(FScaledPrz) * summe / 100.0));
    };
    // The first column has no left neighbour, so its width is its own right edge.
    return position(j) - (j > 0 ? position(j - 1) : 0);
}

int TfmJournalSucheD::SpalteBei(TListBoxItemType typ, int x) const
{
    int links = 0;
    for (int j = 0; j < kSpalten; ++j) {
        const int w = SkalierteBreite(typ, j);
        if (w < 0)
            return -1;
        // The left edge belongs to the column and the right edge to the next one: in a header row
        // at 100 percent, x 139 is column 1 and x 140 is column 2.
        if (x >= links && x < links + w)
            return j;
        links += w;
    }
    // Reached only to the right of kSpalten columns. Between the real end of a row and that point
    // an index without a hint is returned.
    return -1;
}

QStringList TfmJournalSucheD::Ueberschriften(TListBoxItemType typ)
{
    QStringList l;
    for (const TJsdSpalte& s : spaltenTabelle()[size_t(typ)])
        l << QString::fromUtf8(s.ueberschrift);
    return l;
}

void TfmJournalSucheD::SetListe(TfmJournalSuche* suche, TJournalList* liste)
{
    // Drops the tie to the former criteria window; otherwise closing that one would still clear
    // and delete this window.
    if (fJournalSuche)
        disconnect(fJournalSuche, nullptr, this, nullptr);
    // Frees a list owned so far. The list passed in must therefore not be the one in fEigene.
    fEigene.reset();
    fJournalSuche = suche;
    fJl = liste;
    // The list belongs to the criteria window: the result goes with it.
    if (suche)
        connect(suche, &QObject::destroyed, this, [this] {
            // The pointer is cleared first, since the list goes with its criteria window.
            // deleteLater is used because this code runs inside a signal, where deleting at once
            // would pull the object away under its caller.
            fJl = nullptr;
            alleZeilenEntfernen();
            hide();
            deleteLater();
        });
}

void TfmJournalSucheD::eigeneListe(std::unique_ptr<TJournalList> liste, TfmJournalSuche* suche)
{
    // SetListe has to come first, because it resets fEigene and would free the new list at once if
    // it were already stored there. Moving the pointer afterwards does not move the list, so fJl
    // stays valid.
    SetListe(suche, liste.get());
    fEigene = std::move(liste);
}

void TfmJournalSucheD::alleZeilenEntfernen()
{
    bxDaten->clear();
    fRows.clear();
    // Forgets the row clicked, as its keys may belong to a voucher that is no longer shown; the
    // menu commands are then disabled or do nothing.
    tmpJHID = tmpJZID = 0;
    tmpInSplitt_Nummer = 0;
    tmpExterneUID.clear();
    // With no cell remembered, the next mouse move builds the hint again even at the same
    // position.
    lastHint = lastIdx = -1;
}

TCListBoxItem* TfmJournalSucheD::zeileHinzufuegen(std::unique_ptr<TCListBoxItem> z)
{
    // A plain pointer is enough here: the rows live behind unique_ptr, so their addresses stay the
    // same when the vector grows, and rows are removed only all together.
    z->fVorgaenger = fRows.empty() ? nullptr : fRows.back().get();
    z->fAnzahlStrings = int(z->fTexte.size());
    // Item and row are added in pairs, which keeps the index of the list widget equal to that of
    // fRows.
    bxDaten->addItem(rowMarker[z->fListBoxItemType]);
    fRows.push_back(std::move(z));
    return fRows.back().get();
}

std::vector<int32_t> TfmJournalSucheD::Belege() const
{
    std::vector<int32_t> ids;
    for (const auto& z : fRows)
        if (z->fListBoxItemType == ltJournalHeader)
            ids.push_back(z->fJournalHeaderID);
    return ids;
}

void TfmJournalSucheD::nbREfreshClick()
{
    WaitStart();
    // Permits the user to break off a long display; whatever exception leaves AddAllJLI, the wait
    // display is closed below.
    WaitEnableAbort();
    try {
        AddAllJLI();
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
}

void TfmJournalSucheD::AddAllJLI()
{
    // Without a list the window shows a count of 0 and no rows, and the loop below does not touch
    // fJl.
    const int n = fJl ? int(fJl->JournalList().size()) : 0;
    cbResult->setText(JournalSucheErgebnisText(n));
    lockUpdate = true;
    bxDaten->setUpdatesEnabled(false);
    // A local object instead of two lines at the end, so that a read error or an abort does not
    // leave the list frozen and undrawn.
    struct Ende {
        TfmJournalSucheD* d;
        ~Ende()
        {
            d->lockUpdate = false;
            d->bxDaten->setUpdatesEnabled(true);
        }
    } ende {this};
    alleZeilenEntfernen();
    WaitInit(0, std::max(0, n - 1), QStringLiteral("Anzeigen..."));
    for (int i = 0; i < n; ++i) {
        WaitInfo(i, QStringLiteral("Anzeigen..."));
        blockHinzufuegen(*fJl->JournalList()[size_t(i)]);
    }
}

// Makes the rows of one voucher in display order: header, then for each line its row, a tax row if
// there is one, and the open items and cost movements of the debit side before those of the credit
// side. A separator closes the block. A voucher that cannot be read gives an empty vector.
std::vector<std::unique_ptr<TCListBoxItem>> JournalSucheBlock(int32_t jhID, const TJournalSucheZeigen& was)
{
    std::vector<std::unique_ptr<TCListBoxItem>> rows;
    TJournalHeader jh;
    if (!OPLiesID(jh, jhID))
        return rows;
    const auto zeileHinzufuegen = [&rows](std::unique_ptr<TCListBoxItem> z) {
        rows.push_back(std::move(z));
        // Returns the stored row, so it can still be marked after it has moved into the vector.
        return rows.back().get();
    };
    const QString externeUID = jh.LExterneUID().trimmed();
    const int32_t benutzer = jh.fBenutzer_ID;
    // Voucher, archive number and user go into every row, so a click on a cost or tax row finds
    // its voucher without reading anything.
    const auto neu = [&](TListBoxItemType typ, int32_t key) {
        auto z = std::make_unique<TCListBoxItem>();
        z->fListBoxItemType = typ;
        z->fJournalHeaderID = jhID;
        z->fKeyID = key;
        z->fExterneUID = externeUID;
        z->fBenutzerID = benutzer;
        return z;
    };
    {
        auto kopf = neu(ltJournalHeader, jhID);
        QString ba = jh.LBankautomatikText();
        // 39 characters stay as they are; from 40 on the text is cut to 40 and gets dots.
        if (ba.size() >= 40)
            ba = ba.left(40) + QStringLiteral("...");
        // Nine texts for the nine columns of the header row. The voucher ID is filled only for the
        // internal administrator, and its column has no caption.
        kopf->fTexte = {QStringLiteral("Journal"),
                        belegartText(jh.fBelegart_ID),
                        jh.LBelegnummer().trimmed(),
                        externeUID,
                        jh.LBelegdatum().Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), jh.LBelegdatum()),
                        QString::number(jh.fZeilennummer),
                        InternerAdmin ? QString::number(jhID) : QString(),
                        anzeigeWert(jh, QStringLiteral("Benutzer.SBenutzer.Anmeldename")),
                        ba};
        zeileHinzufuegen(std::move(kopf));
    }
    // Tells whether some line was shown; a voucher whose lines are all left out must not leave a
    // lonely header.
    bool gezeigt = false;

    // Internal evidence movements stay out while the box is unticked.
    const bool ohneEA = was.OhneEAIntern;
    // The switch can only be turned on here: if it is already set, it stays set although the
    // caller did not ask for it. It holds until the function returns, so it covers all reads
    // below.
    const TJsdSchalter ohneEABewegungen(glbKeineEAInternenKB, ohneEA || glbKeineEAInternenKB);

    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // The key orders the lines by main line and then by split number, which keeps split lines
    // beneath each other. The zeros position before the first line of the voucher.
    z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(jhID, 0, 0, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == jhID; z.GetPB()->Next()) {
        // The same object reads line after line, so linked records kept from the previous line
        // must go before the movements of this one are asked for.
        z.ClearCache();
        if (ohneEA && z.LIstEAIntern())
            continue;
        gezeigt = true;
        const int16_t split = int16_t(z.finSplitt_Nummer);
        TBaseKontoBewegung* sollB = z.LSollKontoRec();
        TBaseKontoBewegung* habenB = z.LHabenKontoRec();
        // The amounts need the derived class; a side that is missing or of another class leaves
        // its cells empty. The base pointers are kept, because open items and cost rows need just
        // the ID and the side.
        auto* soll = dynamic_cast<TKontoBewegung*>(sollB);
        auto* haben = dynamic_cast<TKontoBewegung*>(habenB);
        auto zeile = neu(ltJournalZeile, z.fID);
        zeile->FJZInSplitt_Nummer = split;
        zeile->fJournalZeileID = z.fID;
        zeile->fTexte = {QStringLiteral("Zeile"),
                         soll ? z.LSollKonto().trimmed() : QString(),
                         soll ? betragText(soll->LKonto_Betrag()) : QString(),
                         soll ? waehrungText(soll->LKonto_Betrag()) : QString(),
                         haben ? z.LHabenKonto().trimmed() : QString(),
                         haben ? betragText(haben->LKonto_Betrag()) : QString(),
                         haben ? waehrungText(haben->LKonto_Betrag()) : QString(),
                         z.LBuchungstext(),
                         QString::number(z.fhauptZeileSort) + u'.' + QString::number(split)};
        TCListBoxItem* letzte = zeileHinzufuegen(std::move(zeile));

        // The tax row: the VAT movements, or the main movements that carry a return line.
        auto* sollM = dynamic_cast<TKontoBewegung*>(z.LSollMwstKontoRec());
        auto* habenM = dynamic_cast<TKontoBewegung*>(z.LHabenMwstKontoRec());
        // A separate VAT movement comes first; failing that, the main movement counts if it
        // carries a return line. If neither applies, that side stays empty, and if this holds for
        // both sides there is no tax row.
        TKontoBewegung* sollS = sollM ? sollM : (soll && soll->fUVA_Detail_ID != 0 ? soll : nullptr);
        TKontoBewegung* habenS = habenM ? habenM : (haben && haben->fUVA_Detail_ID != 0 ? haben : nullptr);
        if (sollS || habenS) {
            auto steuer = neu(ltJournalZeileSteuer, z.fID);
            steuer->FJZInSplitt_Nummer = split;
            steuer->fJournalZeileID = z.fID;
            // One column serves both sides: the debit side is asked first, and the credit side
            // only while no period is found. March 2024 reads "3.2024".
            QString periode;
            for (TKontoBewegung* m : {sollS, habenS})
                if (m && periode.isEmpty() && m->LMwst_Art_Nr() != maKeine && m->fMwst_Periode != 0) {
                    const TDateTime d = m->LMwst_PeriodeAsDateTime();
                    periode = FormatDateTime(QStringLiteral("m.yyyy"), d);
                }
            const auto kennz = [](TKontoBewegung* m) { return m && m->LMwst_Art_Nr() != maKeine ? mwstKennzeichen(*m) : QString(); };
            // The account shown has to match the movement chosen above: the VAT account for a VAT
            // movement, otherwise the main account of the line.
            steuer->fTexte = {QStringLiteral("Steuer"),
                              sollS ? (sollM ? z.LSollMwstKonto().trimmed() : z.LSollKonto().trimmed()) : QString(),
                              sollS ? betragText(sollS->LKonto_Betrag()) : QString(),
                              sollS ? waehrungText(sollS->LKonto_Betrag()) : QString(),
                              habenS ? (habenM ? z.LHabenMwstKonto().trimmed() : z.LHabenKonto().trimmed()) : QString(),
                              habenS ? betragText(habenS->LKonto_Betrag()) : QString(),
                              habenS ? waehrungText(habenS->LKonto_Betrag()) : QString(),
                              periode,
                              kennz(sollS),
                              kennz(habenS)};
            letzte = zeileHinzufuegen(std::move(steuer));
        }
        letzte->fTrennLinie = true;

        // Goes on to the next line of the voucher, so without these options no open items or cost
        // movements are read.
        if (!was.OP && !was.Kore)
            continue;
        for (TBaseKontoBewegung* kb : {sollB, habenB}) {
            if (!kb)
                continue;
            const int32_t kbID = kb->fID;
            const bool sollSeite = kb->fSollbuchung;
            if (was.OP) {
                // Holds the items already listed for this account movement. If two of its
                // movements belong to the same item, the header appears once and the loop below
                // lists both movements under it.
                std::set<int32_t> gelistet;
                TBaseOPBewegung ob;
                ob.GetPB()->SetStatusFilter({4, 9});
                ob.SetKeyRKonto_Bewegung(kbID);
                // The IDs are collected first; the reads of items and movements inside the loop
                // then cannot shift this cursor.
                const auto opBew = jsdIDs<TBaseOPBewegung>(ob, [kbID](TBaseOPBewegung& r) { return r.fKontoBew_ID == kbID; });
                for (int32_t obID : opBew) {
                    TOPBewegung b;
                    if (!OPLiesID(b, obID) || !gelistet.insert(b.fOPHeader_ID).second)
                        continue;
                    TOPHeader oph;
                    if (!OPLiesID(oph, b.fOPHeader_ID))
                        continue;
                    auto kopf = neu(ltOPHeader, oph.fID);
                    kopf->FJZInSplitt_Nummer = split;
                    TBaseWaehrung w;
                    kopf->fTexte = {QStringLiteral("OP-Kopf"),
                                    oph.LOP_Datum().Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), oph.LOP_Datum()),
                                    oph.LOP_Nummer().trimmed(),
                                    betragText(oph.LSummeEntstehung()),
                                    betragText(oph.LSummeOffen()),
                                    waehrungText(oph.LSummeEntstehung())};
                    zeileHinzufuegen(std::move(kopf));
                    // The movements of that item belonging to this account movement.
                    TOPBewegung m;
                    m.GetPB()->SetStatusFilter({4, 9});
                    // Narrows the read to one item and one account movement; movements of the item
                    // that come from other vouchers are left out.
                    m.SetKeyKonto(oph.fID, kbID, 0);
                    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fOPHeader_ID == oph.fID && m.fKontoBew_ID == kbID;
                         m.GetPB()->Next()) {
                        auto zb = neu(ltOPBewegung, m.fID);
                        zb->FJZInSplitt_Nummer = split;
                        // The second text stays empty because the column beneath the date of the
                        // item has no content in this row type.
                        zb->fTexte = {QStringLiteral("OP-Bewegung"),
                                      QString(),
                                      anzeigeWert(m, QStringLiteral("Zahlungsstatus.Text")),
                                      anzeigeWert(m, QStringLiteral("BuchvorgangTextEff")),
                                      BetragString(m.LBetrag_Primaer()),
                                      anzeigeWert(m, QStringLiteral("Waehrung.Bezeichnung"))};
                        zeileHinzufuegen(std::move(zb));
                    }
                }
            }
            if (was.Kore) {
                TBaseKoreBewegung kr;
                kr.GetPB()->SetStatusFilter({4, 9});
                kr.SetKeyRKonto_Bewegung(kbID);
                const auto kore = jsdIDs<TBaseKoreBewegung>(kr, [kbID](TBaseKoreBewegung& r) { return r.fKontoBew_ID == kbID; });
                // Marks the first cost row of each account movement, where the delegate then draws
                // a rule to set the group apart.
                bool erste = true;
                for (int32_t kID : kore) {
                    TKoreBewegung k;
                    if (!OPLiesID(k, kID))
                        continue;
                    auto zk = neu(ltKoreBewegung, kID);
                    zk->FJZInSplitt_Nummer = split;
                    zk->fTrennLinie = erste;
                    erste = false;
                    // A quantity says nothing without its unit, so its cell is filled only when
                    // the cost type names one. The format shows up to four decimals and none for a
                    // whole number.
                    const bool mitEinheit = !anzeigeWert(k, QStringLiteral("Kostenart.Mengeneinheit.Kurzbezeichnung")).isEmpty();
                    zk->fTexte = {QStringLiteral("Kore") + (k.fVormerkbuchung ? QStringLiteral(" Vorgemerkt") : QString()),
                                  sollSeite ? QStringLiteral("Soll") : QStringLiteral("Haben"),
                                  k.LDatum().Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), k.LDatum()),
                                  MandantDivEinstellung && MandantDivEinstellung->LProfitcenterAktiv() ? anzeigeWert(k, QStringLiteral("Profitcenter.Code")) : QString(),
                                  anzeigeWert(k, QStringLiteral("Kostentraeger.Code")),
                                  anzeigeWert(k, QStringLiteral("Kostenstelle.Code")),
                                  anzeigeWert(k, QStringLiteral("Kostenart.Code")),
                                  BetragString(k.LBetrag_Primaer()),
                                  anzeigeWert(k, QStringLiteral("Waehrung.Bezeichnung")),
                                  anzeigeWert(k, QStringLiteral("Buchungsart.Short")),
                                  anzeigeWert(k, QStringLiteral("KoartTyp.Short")),
                                  mitEinheit ? FormatFloat(QStringLiteral("#,##0.####"), k.LKoreMenge().ToDouble()) : QString(),
                                  anzeigeWert(k, QStringLiteral("Kostenart.Mengeneinheit.Kurzbezeichnung")),
                                  anzeigeWert(k, QStringLiteral("Zusatzfeld1.Code")),
                                  anzeigeWert(k, QStringLiteral("Zusatzfeld2.Code"))};
                    zeileHinzufuegen(std::move(zk));
                }
            }
        }
    }
    // A voucher without a line shown leaves no block.
    if (!gezeigt)
        rows.clear();
    else
        zeileHinzufuegen(neu(ltTrennlinieJH, 0));
    return rows;
}

bool TfmJournalSucheD::ohneEAInterne() const
{
    // The box counts only in a company with this mode. Elsewhere it is hidden, and a tick missing
    // from a stored profile must not drop any lines.
    return firmenStamm && firmenStamm->fEinAus_Modus && !cbEAInterne->isChecked();
}

void TfmJournalSucheD::blockHinzufuegen(TJournalListItem& item)
{
    // The options are read from the boxes for each voucher, so the window's rows do not depend on
    // the print flags stored in the list.
    auto block = JournalSucheBlock(item.JournalHeaderID(), {cbOPAnzeigen->isChecked(), cbKoreAnzeigen->isChecked(), ohneEAInterne()});
    for (auto& z : block)
        zeileHinzufuegen(std::move(z));
}

QString JournalSucheErgebnisText(int anzahl)
{
    return anzahl == 1 ? QStringLiteral("1 Buchungsvorgang gefunden.") : QString::number(anzahl) + QStringLiteral(" Buchungsvorgänge gefunden.");
}

std::vector<QStringList> JournalSucheDruckZeilen(TJournalList& liste)
{
    std::vector<QStringList> zeilen;
    // Takes the print flags of the list and the global switch, not the boxes of a window.
    // nbDruckenClick sets all three before it calls the print hook.
    const TJournalSucheZeigen was {liste.fOPDrucken, liste.fKoreDrucken, glbKeineEAInternenKB};
    // A voucher all of whose lines are left out gives no rows.
    for (const auto& item : liste.JournalList()) {
        for (const auto& z : JournalSucheBlock(item->JournalHeaderID(), was))
            if (z->fListBoxItemType != ltTrennlinieJH)
                zeilen.push_back(z->fTexte);
    }
    return zeilen;
}


// Makes the hint of one cell from the format and the paths of its column. A format such as
// "Belegart: %s %s" is filled with the code and the description read from the record behind the
// row.
QString TfmJournalSucheD::HintText(int row, int col)
{
    if (row < 0 || row >= int(fRows.size()))
        return QString();
    const TCListBoxItem& z = *fRows[size_t(row)];
    const TJsdSpalte& s = spalte(z.fListBoxItemType, col);
    const QString format = QString::fromUtf8(s.hint);
    if (format.isEmpty())
        return QString();
    // Some table entries have a blank after the comma, which is why each path is trimmed before
    // use.
    const QStringList pfade = QString::fromUtf8(s.pfade).split(u',', Qt::SkipEmptyParts);
    std::unique_ptr<TRecord> rec = z.LiesRecord();
    std::vector<TFormatArg> args;
    QString ersterWert;
    for (int i = 0; i < pfade.size(); ++i) {
        const QString pfad = pfade[i].trimmed();
        // A record that has gone in the meantime gives empty values, so the hint keeps its caption
        // and does not fail.
        QString wert = rec ? pfadWert(*rec, pfad) : QString();
        // These texts stand for "no value" and would only clutter the sentence.
        if (wert == QStringLiteral("---") || wert == QStringLiteral("()"))
            wert.clear();
        // An account number that repeats the column's first value is left out.
        if (i > 0 && pfad.endsWith(QStringLiteral("KontoRec.Konto.Ktonr")) && wert == ersterWert)
            wert.clear();
        // Remembered after the cleaning above. If the line stores account 4000 and the linked
        // account is also 4000, the last %s of the account hint stays empty instead of repeating
        // the number.
        if (i == 0)
            ersterWert = wert;
        args.emplace_back(wert);
    }
    // The format asks for as many values as the paths give.
    const int platzhalter = int(format.count(QStringLiteral("%s")));
    while (int(args.size()) < platzhalter)
        args.emplace_back(QString());
    // Trimming removes the blanks left behind by empty values at the end.
    return FormatText(TLvHints::TranslateFormatString(format), args).trimmed();
}

void TfmJournalSucheD::kopfZeigen(int row)
{
    auto* kopf = static_cast<TJournalSucheKopf*>(pnHeader);
    if (row < 0 || row >= int(fRows.size()))
        return;
    kopf->Setzen(fRows[size_t(row)]->fListBoxItemType);
    const QRect r = bxDaten->visualItemRect(bxDaten->item(row));
    // The row's position is relative to the viewport, while the strip is a child of the window, so
    // it has to be converted.
    const QPoint oben = bxDaten->viewport()->mapTo(this, QPoint(0, r.top()));
    // The strip stands directly above the row, but not above the window's edge: with a height of
    // 18, a row at 30 puts it at 12 and a row at 10 puts it at 0.
    pnHeader->setGeometry(oben.x(), std::max(0, oben.y() - pnHeader->height()), bxDaten->viewport()->width(), pnHeader->height());
    pnHeader->show();
    pnHeader->raise();
}

void TfmJournalSucheD::bxDatenMouseMove(const QPoint& pos)
{
    const QModelIndex idx = bxDaten->indexAt(pos);
    const int row = idx.isValid() ? idx.row() : -1;
    const int col = row >= 0 ? SpalteBei(fRows[size_t(row)]->fListBoxItemType, pos.x()) : -1;
    // The strip depends on the row alone and stays where it is while the mouse moves along the
    // same row.
    if (row != lastIdx && row >= 0)
        kopfZeigen(row);
    // On a separator or off the rows there is nothing to explain; resetting lastHint makes the
    // next real cell count as new.
    if (col < 0) {
        lbTest->clear();
        lastHint = -1;
        lastIdx = row;
        return;
    }
    // HintText reads a record from the database, so it runs when the cell changes and not with
    // each pixel of movement.
    if (col != lastHint || row != lastIdx)
        lbTest->setText(HintText(row, col));
    lastHint = col;
    lastIdx = row;
}

bool BelegarchivDarfSehen(int32_t benutzerID)
{
    TSBenutzer* ich = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without a known user nothing is restricted. Otherwise the user needs the archive right or
    // must have entered the voucher: user 7 without the right sees documents of benutzerID 7 only.
    return !ich || ich->fBelegarchiv || benutzerID == int32_t(ich->fID);
}

QIcon BelegarchivIcon(bool darfSehen)
{
    // Made once, so that a row's mark can be told by its icon.
    static const QIcon darf = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    // Derived once from the permitted icon as its greyed version; both are kept for the whole run
    // of the program.
    static const QIcon nicht = QIcon(darf.pixmap(16, QIcon::Disabled));
    return darfSehen ? darf : nicht;
}

void BelegarchivAnzeigen(const QString& externeUID, int32_t benutzerID)
{
    // Tested here although the menu command is already disabled, because a click on the icon
    // column comes straight to this function.
    if (!BelegarchivDarfSehen(benutzerID)) {
        UiServices().MessageDlg(QStringLiteral("Sie sind nicht berechtigt Belege anzusehen, die von anderen Benutzern verbucht wurden."),
                                mtInformation, mbOKOnly, 0);
        return;
    }
    // The viewer is an action found by name; if it is not registered, the user gets a message
    // instead of a call into nothing.
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentAnzeigen")))
        throw Exception(QStringLiteral("Die Belegansicht ist in dieser Version noch nicht verfügbar."));
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {externeUID});
}

void TfmJournalSucheD::bxDatenMouseDown(const QPoint& pos)
{
    const QModelIndex idx = bxDaten->indexAt(pos);
    // A click beside the rows also drops the voucher remembered, so that the menu cannot act on
    // one that is no longer marked.
    if (!idx.isValid()) {
        bxDaten->clearSelection();
        tmpJHID = tmpJZID = 0;
        tmpInSplitt_Nummer = 0;
        tmpExterneUID.clear();
        return;
    }
    const TCListBoxItem& z = *fRows[size_t(idx.row())];
    tmpJHID = z.fJournalHeaderID;
    tmpExterneUID = z.fExterneUID;
    tmpBenutzerID = z.fBenutzerID;
    // A header row has no line of its own, so its commands work with split number 1.
    tmpInSplitt_Nummer = z.fListBoxItemType == ltJournalHeader ? int16_t(1) : z.FJZInSplitt_Nummer;
    // Set only for line and tax rows; on header, open-item and cost rows it is 0, which keeps the
    // internal deletion of a line disabled.
    tmpJZID = z.fListBoxItemType == ltJournalZeile || z.fListBoxItemType == ltJournalZeileSteuer ? z.fJournalZeileID : 0;
    const bool darf = !tmpExterneUID.isEmpty() && BelegarchivDarfSehen(z.fBenutzerID);
    const int col = SpalteBei(z.fListBoxItemType, pos.x());
    // The archive column is recognised by its path and not by its position, so it may move within
    // the table. The click opens the document at once.
    if (z.fListBoxItemType == ltJournalHeader && col >= 0 && QString::fromUtf8(spalte(ltJournalHeader, col).pfade) == QStringLiteral("ExterneUID")
        && !tmpExterneUID.isEmpty()) {
        BelegarchivAnzeigen(tmpExterneUID, z.fBenutzerID);
        return;
    }
    miBelegarchiv->setEnabled(darf);
}

void TfmJournalSucheD::pmCommandPopup()
{
    const bool beleg = tmpJHID != 0;
    miKopieren->setEnabled(beleg);
    miStornieren->setEnabled(beleg);
    miStornierenUst->setEnabled(beleg);
    miBelegarchiv->setVisible(glbBelegArchivAktiv);
    // Decides from the stored keys and not from the row, which may have been removed since the
    // click.
    miBelegarchiv->setEnabled(!tmpExterneUID.isEmpty() && BelegarchivDarfSehen(tmpBenutzerID));
    const bool abgrenzen = MandantDivEinstellung && MandantDivEinstellung->LAbgrenzenAktiv();
    miAbgrenzen->setVisible(abgrenzen);
    miAbgrenzen->setEnabled(abgrenzen && beleg);
    for (QAction* a : {mijkV0toV1, miLoeschenInternAlle, miStornierenUst, miExportieren, miExportierenEine, miExportierenOPDatum})
        a->setVisible(InternerAdmin);
    miLoeschenIntern->setVisible(InternerAdmin);
    // Besides the administrator flag this needs a chosen line, as it deletes a line and not a
    // voucher.
    miLoeschenIntern->setEnabled(InternerAdmin && tmpJZID != 0);
}

bool TfmJournalSucheD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bxDaten->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            // The position is copied into the lambda, and Guard runs the handler because it may
            // show a message or throw while reading.
            TApplication::Instance().Guard(this, [this, pos = me->position().toPoint()] { bxDatenMouseDown(pos); });
        } else if (event->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(event);
            TApplication::Instance().Guard(this, [this, pos = me->position().toPoint()] { bxDatenMouseMove(pos); });
        } else if (event->type() == QEvent::Leave) {
            // Clearing lastHint makes the hint come back when the mouse returns to the very same
            // cell.
            lbTest->clear();
            lastHint = -1;
        }
    }
    // The presses are only observed; the list still has to receive them to select its row.
    return TFormBase::eventFilter(watched, event);
}

void TfmJournalSucheD::modalZeigen(std::unique_ptr<TJournalList> liste, bool jhModus)
{
    std::unique_ptr<TfmJournalSucheD> d(TFormBase::CreateForm<TfmJournalSucheD>());
    // The unique_ptr owns this window; deleting it on closing as well would free it twice.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    // Must be set before the window is shown, because FormShow asks it whether to load the stored
    // place and options.
    d->SetJHModus(jhModus);
    d->eigeneListe(std::move(liste));
    d->cbOPAnzeigen->setChecked(true);
    d->cbKoreAnzeigen->setChecked(true);
    // Fills the rows before ShowModal, which returns only after the window has been closed.
    d->nbREfreshClick();
    // A single voucher's window stands in the middle of the main window.
    if (QWidget* haupt = jhModus ? TApplication::Instance().MainForm() : nullptr) {
        // Moves the frame rectangle so that its centre meets that of the main window; only its top
        // left corner is then applied, and the size stays.
        QRect r = d->frameGeometry();
        r.moveCenter(haupt->frameGeometry().center());
        d->move(r.topLeft());
    }
    d->ShowModal();
}

void TfmJournalSucheD::ShowSingleJH(TJournalHeader& jh)
{
    // The window takes over this list, so the caller's voucher need not outlive the call for the
    // list's sake.
    auto liste = std::make_unique<TJournalList>();
    liste->AddJournalHeader(jh, true);
    modalZeigen(std::move(liste), true);
}

void TfmJournalSucheD::ShowSingleKBList(const std::vector<int32_t>& kbList)
{
    auto liste = std::make_unique<TJournalList>();
    WaitStart();
    try {
        WaitInit(0, std::max(0, int(kbList.size()) - 1), QStringLiteral("Berechne..."));
        for (size_t i = 0; i < kbList.size(); ++i) {
            WaitInfo(int32_t(i), QStringLiteral("Berechne..."));
            TBaseKontoBewegung kb;
            TJournalHeader jh;
            // Goes from the account movement to its voucher; a movement or voucher that cannot be
            // read is passed over without a message.
            if (OPLiesID(kb, kbList[i]) && OPLiesID(jh, kb.fJouHead_ID))
                liste->AddJournalHeader(jh, true);
        }
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    modalZeigen(std::move(liste), true);
}

void TfmJournalSucheD::ShowSingleZV(int32_t zahlungsverkehrID, int32_t opHeaderID)
{
    auto liste = std::make_unique<TJournalList>();
    // Holds the vouchers already taken and is kept for the whole call, so a voucher that settles
    // several items appears once, at its first place.
    std::set<int32_t> kopfe;
    // Each item once per top-level call; a rebooking leads on to the item at its other end at
    // once, so the vouchers come in the order the movements were made.
    std::set<int32_t> gesehen;
    std::function<void(int32_t)> sammeln = [&](int32_t opID) {
        // Besides avoiding repeats this ends the recursion: two items linked by a rebooking lead
        // to each other and would otherwise call themselves without end.
        if (opID == 0 || !gesehen.insert(opID).second)
            return;
        // The movements are listed completely before the recursion starts, since that reads the
        // same table again.
        std::vector<int32_t> bewegungen;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyDatum(opID, NullDateTime, QString(), 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opID; b.GetPB()->Next())
            bewegungen.push_back(b.fID);
        for (int32_t id : bewegungen) {
            TOPBewegung m;
            if (!OPLiesID(m, id))
                continue;
            // The movement names its counterpart by ID: the search goes on in the item at the
            // other end, and the movement's own voucher is not added.
            if (m.fUmbuchungs_OPBew_ID != 0) {
                TBaseOPBewegung u;
                if (OPLiesID(u, m.fUmbuchungs_OPBew_ID))
                    sammeln(u.fOPHeader_ID);
                continue;
            }
            // The same link seen from the other side, where the counterpart has to be looked up
            // through the record.
            if (TBaseOPBewegung* u = m.LUmgebucht_OP_Bewegung()) {
                sammeln(u->fOPHeader_ID);
                continue;
            }
            TBaseKontoBewegung kb;
            TJournalHeader jh;
            // The order of the tests counts: the voucher is entered in kopfe only after the
            // account movement has been read, and a voucher already there is not read again.
            if (m.fKontoBew_ID != 0 && OPLiesID(kb, m.fKontoBew_ID) && kopfe.insert(kb.fJouHead_ID).second && OPLiesID(jh, kb.fJouHead_ID))
                liste->AddJournalHeader(jh, true);
        }
    };
    const auto vomOP = [&](int32_t startOP) {
        // Cleared for each start, so an item met earlier is followed again; vouchers do not repeat
        // because kopfe is kept.
        gesehen.clear();
        sammeln(startOP);
    };
    if (opHeaderID != 0) {
        vomOP(opHeaderID);
    } else {
        // The lines of the run in their sorted order, each line's details by due date.
        std::vector<std::tuple<QString, int32_t, int32_t, int32_t, int32_t>> zeilen;
        TBaseZahlungsverkehrZeile zz;
        zz.GetPB()->SetStatusFilter({4, 9});
        zz.SetKeyRZahlungsverkehr(zahlungsverkehrID);
        for (zz.GetPB()->Get(9); zz.GetPB()->status() == 0 && zz.fZahlungsverkehr_ID == zahlungsverkehrID; zz.GetPB()->Next())
            zeilen.emplace_back(zz.LSortierung(), int32_t(zz.fAdresse_Bank_ID), int32_t(zz.fWaehrung_ID),
                                int32_t(zz.fZeilennummer), int32_t(zz.fID));
        std::sort(zeilen.begin(), zeilen.end());
        for (const auto& zeile : zeilen) {
            const int32_t zeileID = std::get<4>(zeile);
            std::vector<std::tuple<double, int32_t, int32_t>> details;
            TBaseZahlungsZeileDetail d;
            d.GetPB()->SetStatusFilter({4, 9});
            d.SetKeyRZahlungsverkehrZeile(zeileID);
            for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fZahlungsZeile_ID == zeileID; d.GetPB()->Next()) {
                // The item named by the movement takes precedence over the one stored in the
                // detail, provided the movement can be read.
                int32_t op = d.fOP_Header_ID;
                TBaseOPBewegung ob;
                if (d.fOP_Bewegung_ID != 0 && OPLiesID(ob, d.fOP_Bewegung_ID))
                    op = ob.fOPHeader_ID;
                // Sorted by due date and, on the same day, by the ID of the detail; the item only
                // travels along as the third element.
                details.emplace_back(d.LFaellig_Am().Value(), int32_t(d.fID), op);
            }
            std::sort(details.begin(), details.end());
            for (const auto& det : details)
                vomOP(std::get<2>(det));
        }
    }
    modalZeigen(std::move(liste), false);
}

void TfmJournalSucheD::nbDruckenClick()
{
    if (!fJl)
        return;
    // Checked before the flags are written, so a missing print function leaves the list unchanged.
    if (!JournalSucheDrucken())
        throw Exception(QStringLiteral("Der Druck der Journalsuche ist in dieser Version noch nicht verfügbar."));
    // The list prints its open-item and cost rows as the boxes say now, without links to
    // archived documents.
    fJl->fOPDrucken = cbOPAnzeigen->isChecked();
    fJl->fKoreDrucken = cbKoreAnzeigen->isChecked();
    fJl->FBelegArchivPDFMitLinks = false;
    // Has to live until the print call below returns, since the rows are read during printing and
    // the global switch decides which lines are left out.
    const TJsdSchalter ohneEABewegungen(glbKeineEAInternenKB, ohneEAInterne() || glbKeineEAInternenKB);
    // A list without criteria window, like a null copy, passes no client form to the print
    // function. The copy lives until printing has returned.
    const std::unique_ptr<TFormular> formular = fJournalSuche ? fJournalSuche->FormularKopie() : nullptr;
    JournalSucheDrucken()(*fJl, formular.get());
}

std::function<void(TJournalList&, TFormular*)>& JournalSucheDrucken()
{
    // Stays empty until a print function is installed; nbDruckenClick tests for that before
    // calling it.
    static std::function<void(TJournalList&, TFormular*)> hook;
    return hook;
}

std::function<std::vector<int32_t>(int32_t, int16_t)>& JournalSucheAbgrenzen()
{
    // Takes the voucher and a split number and returns the IDs of the vouchers written; an empty
    // result leaves the window as it is.
    static std::function<std::vector<int32_t>(int32_t, int16_t)> hook;
    return hook;
}

std::function<int32_t(int32_t, int)>& JournalSucheKopieren()
{
    // Takes the voucher and the kind from miStornierenClick and returns the ID of the new voucher,
    // or 0 when none was made.
    static std::function<int32_t(int32_t, int)> hook;
    return hook;
}

void TfmJournalSucheD::miBelegarchivClick()
{
    // The permission is tested inside BelegarchivAnzeigen, with the user remembered from the row
    // clicked.
    if (!tmpExterneUID.isEmpty())
        BelegarchivAnzeigen(tmpExterneUID, tmpBenutzerID);
}

void TfmJournalSucheD::miStornierenClick(int art)
{
    // A voucher must be chosen, and neueBelege needs the present list to build the new one.
    if (tmpJHID == 0 || !fJl)
        return;
    if (!JournalSucheKopieren())
        throw Exception(QStringLiteral("Kopieren und Stornieren sind in dieser Version noch nicht verfügbar."));
    const int32_t neu = JournalSucheKopieren()(tmpJHID, art);
    if (neu != 0)
        neueBelege({neu});
}

void TfmJournalSucheD::miAbgrenzenClick()
{
    if (tmpJHID == 0 || !fJl)
        return;
    TJournalHeader jh;
    // Reads the voucher first, so that one deleted in the meantime ends the command quietly.
    if (!OPLiesID(jh, tmpJHID))
        return;
    if (!JournalSucheAbgrenzen())
        throw Exception(QStringLiteral("Die Abgrenzung ist in dieser Version noch nicht verfügbar."));
    // Split number 0 is replaced by 1, the same value a click on a header row gives.
    const auto neu = JournalSucheAbgrenzen()(tmpJHID, tmpInSplitt_Nummer > 0 ? tmpInSplitt_Nummer : int16_t(1));
    if (!neu.empty())
        neueBelege(neu);
}

void TfmJournalSucheD::miExportierenClick(bool nurGewaehlter, bool nurOPVorBJEnde)
{
    if (!InternerAdmin || !fJl)
        return;
    std::vector<int32_t> belege;
    // Exports either the voucher chosen or the whole list in its order; the second flag is handed
    // on to the export function as it is.
    if (nurGewaehlter) {
        if (tmpJHID == 0)
            return;
        belege.push_back(tmpJHID);
    } else {
        for (const auto& item : fJl->JournalList())
            belege.push_back(item->JournalHeaderID());
    }
    if (!JournalSucheExportieren())
        throw Exception(QStringLiteral("Der Export der Buchungen ist in dieser Version noch nicht verfügbar."));
    JournalSucheExportieren()(belege, nurOPVorBJEnde);
}

std::function<void(const std::vector<int32_t>&, bool)>& JournalSucheExportieren()
{
    // Set from outside like the other hooks; while it is empty, the export command answers with a
    // message.
    static std::function<void(const std::vector<int32_t>&, bool)> f;
    return f;
}

void TfmJournalSucheD::miJkV0toV1Click()
{
    TJournalHeader jh;
    // Does nothing without a chosen voucher or when it no longer exists; otherwise it runs the
    // correction in the mode jk2From0To1 for this one voucher.
    if (tmpJHID == 0 || !OPLiesID(jh, tmpJHID))
        return;
    TJournalKorrektur2 k;
    k.SetRepairMode(jk2From0To1);
    k.StartOne(jh, true);
}

void TfmJournalSucheD::miLoeschenInternClick()
{
    if (!InternerAdmin || tmpJZID == 0)
        return;
    // Tells the record layer during the removal that the fiscal year editor is deleting; the old
    // value returns when the function ends, also after an error.
    const TJsdSchalter loescht(buchungsjahreditorLoescht, true);
    // Line and header go in one transaction, so no header without lines remains if the second
    // removal fails.
    RunInTransaction([&] {
        TJournalZeile z;
        if (!OPLiesID(z, tmpJZID))
            return;
        // The header's ID is taken before the removal, because z stands for a record that is gone
        // afterwards.
        const int32_t kopf = z.fJouHead_ID;
        z.GetPB()->Remove();
        TBaseJournalZeile rest;
        rest.GetPB()->SetStatusFilter({4, 9});
        rest.SetKeyRJournal_Header(kopf);
        rest.GetPB()->Get(9);
        // No record, or one of another voucher, means that the last line has just been removed;
        // then the header follows.
        if (rest.GetPB()->status() != 0 || rest.fJouHead_ID != kopf) {
            TJournalHeader jh;
            if (OPLiesID(jh, kopf))
                jh.GetPB()->Remove();
        }
    });
    // With no new IDs this only rebuilds the list, which drops a voucher that has lost its header.
    neueBelege({});
}

void TfmJournalSucheD::miLoeschenInternAlleClick()
{
    if (!InternerAdmin || !fJl)
        return;
    const TJsdSchalter loescht(buchungsjahreditorLoescht, true);
    // The IDs are copied first, so that the removal does not depend on the list's entries.
    std::vector<int32_t> ids;
    for (const auto& item : fJl->JournalList())
        ids.push_back(item->JournalHeaderID());
    // Each voucher has its own transaction: if the third fails, the first two stay deleted, and
    // the exception ends the loop before the list is rebuilt.
    for (int32_t id : ids)
        RunInTransaction([id] {
            TJournalHeader jh;
            if (OPLiesID(jh, id))
                jh.GetPB()->Remove();
        });
    neueBelege({});
}

void TfmJournalSucheD::neueBelege(const std::vector<int32_t>& neu)
{
    // The list drops what a posting removed and takes the vouchers it wrote.
    auto liste = std::make_unique<TJournalList>();
    // Reading each header again sorts out the vouchers that no longer exist, while the others keep
    // their order; the new ones follow at the end.
    for (const auto& item : fJl->JournalList()) {
        TJournalHeader jh;
        if (OPLiesID(jh, item->JournalHeaderID()))
            liste->AddJournalHeader(jh, true);
    }
    for (int32_t id : neu) {
        TJournalHeader jh;
        if (OPLiesID(jh, id))
            liste->AddJournalHeader(jh, true);
    }
    // The criteria window stays the opener: its print form, and closing it closes this window.
    eigeneListe(std::move(liste), fJournalSuche);
    // The rows still show the old state and must be made anew from the list just set.
    AddAllJLI();
}

void JournalSucheErgebnisInstallieren()
{
    // Installs the entry points: the menu command opens the criteria window, and the two hooks
    // below bring in the result window. Before this call a search shows nothing, as its hook is
    // still empty.
    FMainFibuModulBefehle().insert(QStringLiteral("miAuswertungenJournaleJournalsuche"),
                                   [](TfmMainFibu* main) { TfmJournalSuche::Oeffnen(main); });
    JournalEintragZeigen() = [](TJournalHeader& jh) { TfmJournalSucheD::ShowSingleJH(jh); };
    JournalSucheErgebnisAnzeigen() = [](TfmJournalSuche* suche, TJournalList* liste) {
        TfmJournalSucheD* d = TfmJournalSucheD::Oeffnen();
        if (suche) {
            // The window only borrows this list; SetListe ties its life to that of the criteria
            // window.
            d->SetListe(suche, liste);
        } else {
            // A list without criteria window may go with its caller: the window keeps a copy.
            auto kopie = std::make_unique<TJournalList>();
            // Copies by reading each voucher again, so entries whose voucher has been deleted do
            // not reach the copy.
            for (const auto& item : liste->JournalList()) {
                TJournalHeader jh;
                if (OPLiesID(jh, item->JournalHeaderID()))
                    kopie->AddJournalHeader(jh, true);
            }
            d->eigeneListe(std::move(kopie));
        }
        // SetListe and eigeneListe exchange the list only; the rows appear with this call.
        d->AddAllJLI();
    };
}
