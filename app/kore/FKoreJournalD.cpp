/*
 * Edits the cost split of one journal entry: the lines behind a G/L account movement, or a free
 * entry with its own header and, for a re-allocation, a source line that balances the others.
 * LadenKontoBewegung, LadenKoreBewegung and NeuKalkulatorisch set fKontoBewegung and fJournalID,
 * then laden fills the form. The list is a view: fZeilen keeps the record ids in row order, and a
 * cell edit goes straight to its record through ZelleOeffnen, zelleSchliessen and zelleSchreiben,
 * after which zeilenLesen and summenZeigen redraw. Records hold amounts multiplied by
 * fKoreVorzeichen, while fGesamt and the cells use the displayed sign. speichern writes the
 * header, checks the lines and writes the source; FormCloseQuery decides whether the form may be
 * left.
 */
#include "app/kore/FKoreJournalD.h"

#include "app/kore/FKontoBewegungB.h"
#include "app/kore/FKoreZeileAufteilen.h"
#include "app/kore/KoreBuchung.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FKoreJournalB.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/settlement/BuchenHlpKoreSafe.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"

#include "base/controls/MkCtrls.h"
#include "base/schema/XLSExportDatei.h"
#include "base/schema/XLSExportIntf.h"
#include "base/utils/DivUtils.h"
#include "base/forms/FormStates.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDataStream>
#include <QtCore/QScopeGuard>
#include <QtCore/QDate>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtGui/QRegularExpressionValidator>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace {

// The account a movement is booked on: its pre-posting account when it has one.
int32_t effektivesKonto(const TBaseKontoBewegung& kb)
{
    // With fVormerk_Konto_ID 17 and fKonto_ID 5 the result is 17, with 0 and 5 it is 5. laden
    // looks up the account's distribution with this id, and both take-over buttons use it, so they
    // have to agree on the account.
    return kb.fVormerk_Konto_ID != 0 ? int32_t(kb.fVormerk_Konto_ID) : int32_t(kb.fKonto_ID);
}

// A raw unit is a ten-thousandth, so 150 lies between one and two cents: a rest of 0.01 is small
// enough to be absorbed by a line, 0.02 is not. restRegel and ZeileLoeschen apply the same limit
// to the rest as an amount and to the rest as a percentage of the total.
const Currency kRestGrenze = Currency::FromRaw(150); // 0.015

Currency absolut(Currency c) { return c.Raw() < 0 ? Currency() - c : c; }

// a × zaehler / nenner, half away from zero to cents.
Currency skaliert(Currency a, Currency zaehler, Currency nenner)
{
    // Without a denominator the amount comes back unscaled. betragSetzen relies on this for a
    // movement whose transaction total is zero: the book and euro parts then equal the typed
    // amount instead of causing a division by zero.
    if (nenner == Currency())
        return a;
    // Both factors are raw values with four decimals, so their product can exceed 64 bits and is
    // formed in 128. The denominator's factor of 100 brings the quotient to whole cents.
    const __int128 n = __int128(a.Raw()) * zaehler.Raw();
    const __int128 d = __int128(nenner.Raw()) * 100;
    const bool neg = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
    // The rounding works on absolute values and the sign is put back afterwards, so 0.005 and
    // -0.005 round alike. Example: 100.00 × 1 / 3 gives n = 10,000,000,000 and d = 3,000,000,
    // hence 3333 cents and a result of 33.33.
    __int128 cent = (an + ad / 2) / ad;
    return Currency::FromRaw(int64_t((neg ? -cent : cent) * 100));
}

// Two decimals with the program's decimal separator.
QString betragText(Currency c)
{
    // Rounds half away from zero before the text is built, so the sign is taken from the rounded
    // value: -1.2345 becomes -123 cents and "-1", separator, "23", while -0.0040 becomes 0 cents
    // and shows no minus.
    const int64_t cent = (c.Raw() + (c.Raw() < 0 ? -50 : 50)) / 100;
    const int64_t b = cent < 0 ? -cent : cent;
    return (cent < 0 ? QStringLiteral("-") : QString()) + QString::number(b / 100) + FormatSettings().DecimalSeparator
        + QStringLiteral("%1").arg(b % 100, 2, 10, QLatin1Char('0'));
}

// Looks a record up by its code and returns null for an empty code, a failed read or a record with
// another code. Both sides are compared trimmed and in upper case, so padding and the case typed
// make no difference.
template <class R>
std::unique_ptr<R> perCode(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    if (c.isEmpty())
        return nullptr;
    // The status filter has to be in place before the read, because a code that does not exist is
    // an expected outcome here and is judged from status() below.
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyCode(c);
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 && r->LCode().trimmed().toUpper() == c ? std::move(r) : nullptr;
}

// The strict form of perCode for values about to be stored. An empty code returns null without an
// error, which lets a caller clear a link; a code that is typed but unknown throws, with was
// naming the kind of record in the message.
template <class R>
std::unique_ptr<R> mussCode(const QString& code, const char* was)
{
    auto r = perCode<R>(code);
    if (!r && !code.trimmed().isEmpty())
        throw Exception(QStringLiteral("%1 \"%2\" nicht gefunden.").arg(QLatin1String(was), code.trimmed().toUpper()));
    return r;
}

// Null-tolerant, so an unset link of a movement shows as an empty cell without a check at each
// caller.
template <class R>
QString code(R* r) { return r ? r->LCode().trimmed() : QString(); }

// The browse of a code table as a popup at bei: the code of the record chosen, empty when cancelled.
template <class R>
QString codeAuswahl(const TFormClass& klasse, const QRect& bei)
{
    // The unique_ptr owns the browse for the length of the call; b is only a second view of it as
    // the class that offers the selection. The chosen record is likewise released here, after its
    // code has been taken as text.
    std::unique_ptr<TFormBaseBrowse> browser(TFormBaseBrowse::CreateAsSelect(klasse, nullptr, bsSelectCombo));
    auto* b = dynamic_cast<TFormCustomBrowse*>(browser.get());
    if (!b || b->ShowModalByKeySelect(bei) != mrOk)
        return QString();
    const std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    return code(dynamic_cast<R*>(rec.get()));
}

// Reads a record by id and reports success only if the record now in the buffer really has that
// id. On false the contents of k must not be used; callers skip the row or stop.
template <class R>
bool lesen(R& k, int32_t id)
{
    k.SetKeyID(id);
    k.GetPB()->Get(5);
    return k.GetPB()->status() == 0 && k.fID == id;
}

// Code, ", " and description of a record, empty for none.
template <class R>
QString codeUndText(R* r)
{
    return r ? r->LCode().trimmed() + QStringLiteral(", ") + r->LBezeichnung().trimmed() : QString();
}
template <class R>
QString codeUndTextID(int32_t id)
{
    // The id is tested before the read, so an unset link costs no database access and gives an
    // empty text.
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    return id != 0 && lesen(r, id) ? codeUndText(&r) : QString();
}

// An edit and the labels naming it shown or hidden together.
void mitLabelZeigen(QWidget* form, QLineEdit* e, bool zeigen)
{
    // The labels are found through their buddy, which feldIn sets for each pair it builds. An edit
    // created without feldIn has no such label, which is why edkoreZusatzfeld4Bez is shown and
    // hidden on its own.
    e->setVisible(zeigen);
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->buddy() == e)
            l->setVisible(zeigen);
}

// The short name of a cost type's quantity unit, empty without one.
QString einheitText(TBaseKostenart* koart)
{
    // The chain stops at the first missing part: no cost type, no unit id, or a unit that cannot
    // be read all give an empty text.
    TBaseMengeneinheit e;
    e.GetPB()->SetStatusFilter({4, 9});
    return koart && koart->fMengeneinheit_ID != 0 && lesen(e, koart->fMengeneinheit_ID) ? e.LKurzbezeichnung().trimmed() : QString();
}

// A stored date that is set (neither the empty date nor the null date).
bool gesetzt(TDateTime d) { return double(d) != 0 && d != TDateTime(NullDateTime); }

// The key under which spaltenLaden and spaltenSpeichern find the column widths; changing it
// abandons the widths users have stored.
const QString spaltenProfil = QStringLiteral("fmKoreJournalD.Spalten");

// Falls back to today, not to the first of a year, when no fiscal year is open.
TDateTime ersterTagDesJahres() { return AktBuchungsJahr ? AktBuchungsJahr->LVon_Datum() : TDateTime::FromDate(QDate::currentDate()); }

} // namespace

// Builds the widgets and connects them; no entry is loaded yet, so the handlers below must cope
// with an empty form until one of the loading methods has run laden.
TfmKoreJournalD::TfmKoreJournalD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmKoreJournalD"));
    SetCaption(QStringLiteral("Fibu-Kostenrechnungsbuchung"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    // A labelled edit in a grid of the form or of a panel.
    auto feldIn = [](QWidget* parent, QGridLayout* grid, const QString& name, const QString& caption, int r, int c) {
        // The label becomes the edit's buddy. That makes the caption's mnemonic jump to the edit,
        // and it is also how mitLabelZeigen and zusatzfelderEinrichten find the label again. Label
        // and edit take columns c and c + 1, so fields in one row are placed two columns apart.
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        auto* l = new QLabel(caption, parent);
        l->setBuddy(e);
        grid->addWidget(l, r, c);
        grid->addWidget(e, r, c + 1);
        return e;
    };
    auto feld = [&](const QString& name, const QString& caption, int r, int c) { return feldIn(this, kopf, name, caption, r, c); };
    edBelegnummer = feld(QStringLiteral("edBelegnummer"), QStringLiteral("Beleg&nummer"), 0, 0);
    edBelegnummer->setMaxLength(12);
    edJournalDatum = feld(QStringLiteral("edJournalDatum"), QStringLiteral("&Belegdatum:"), 0, 2);
    edGesamtBetrag = feld(QStringLiteral("edGesamtBetrag"), QStringLiteral("Betra&g:"), 1, 0);
    lbsollbuchung = new QLabel(QStringLiteral("SOLL"), this);
    lbsollbuchung->setObjectName(QStringLiteral("lbsollbuchung"));
    kopf->addWidget(lbsollbuchung, 1, 2);
    edNochOffen = feld(QStringLiteral("edNochOffen"), QStringLiteral("Noch offen:"), 2, 0);
    edNochOffenProz = feld(QStringLiteral("edNochOffenProz"), QStringLiteral("%"), 2, 2);
    edKoreBuchungstext = feld(QStringLiteral("edKoreBuchungstext"), QStringLiteral("Te&xt:"), 3, 0);
    edWEH = feld(QStringLiteral("edWEH"), QStringLiteral("Währung:"), 1, 4);
    edWEHBez = new QLineEdit(this);
    edWEHBez->setObjectName(QStringLiteral("edWEHBez"));
    kopf->addWidget(edWEHBez, 1, 6);
    edKurs = feld(QStringLiteral("edKurs"), QStringLiteral("Kurs:"), 2, 4);
    // The entry's document in the archive: typed, picked by the field's button, shown by "...".
    edtExtBelegnummer = feld(QStringLiteral("edtExtBelegnummer"), QStringLiteral("Archiv-Beleg:"), 0, 4);
    btShowBeleg = new QPushButton(QStringLiteral("..."), this);
    btShowBeleg->setObjectName(QStringLiteral("btShowBeleg"));
    btShowBeleg->setToolTip(QStringLiteral("Beleg anzeigen"));
    btShowBeleg->setAutoDefault(false);
    btShowBeleg->setMaximumWidth(30);
    btShowBeleg->setFocusPolicy(Qt::ClickFocus);
    kopf->addWidget(btShowBeleg, 0, 6, Qt::AlignLeft);
    ConnectGuarded(btShowBeleg, &QPushButton::clicked, [this] { belegAnzeigen(); });
    acBelegAuswahl = edtExtBelegnummer->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    acBelegAuswahl->setObjectName(QStringLiteral("acBelegAuswahl"));
    acBelegAuswahl->setToolTip(QStringLiteral("Beleg auswählen"));
    ConnectGuarded(acBelegAuswahl, &QAction::triggered, [this] { belegAuswaehlen(); });
    // Possible only now that the edit, its label and the "..." button exist, as all three are
    // shown or hidden together.
    archivZeigen();
    for (QLineEdit* e : {edWEH, edWEHBez, edKurs}) {
        // Currency and rate are worked out by waehrungZeigen and are not typed, for a free entry
        // either.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // The header of a G/L cost booking belongs to the G/L booking; only the lines are edited here.
    for (QLineEdit* e : {edBelegnummer, edJournalDatum, edGesamtBetrag, edNochOffen, edNochOffenProz, edKoreBuchungstext})
    {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    layout->addLayout(kopf);
    cbUmbuchen = new QCheckBox(QStringLiteral("&Umbuchen"), this);
    cbUmbuchen->setObjectName(QStringLiteral("cbUmbuchen"));
    cbUmbuchen->setEnabled(false);
    layout->addWidget(cbUmbuchen);
    pnVon = new QGroupBox(QStringLiteral("Umbuchen von:"), this);
    pnVon->setObjectName(QStringLiteral("pnVon"));
    {
        auto* g = new QGridLayout(pnVon);
        auto von = [&](const QString& name, const QString& caption, int r, int c) { return feldIn(pnVon, g, name, caption, r, c); };
        edVonKostenstelle = von(QStringLiteral("edVonKostenstelle"), QStringLiteral("Kosten&stelle:"), 0, 0);
        edVonKostenart = von(QStringLiteral("edVonKostenart"), QStringLiteral("Kosten&art:"), 0, 2);
        edVonKostentraeger = von(QStringLiteral("edVonKostentraeger"), QStringLiteral("Kosten&träger:"), 1, 0);
        edVonKoartTyp = von(QStringLiteral("edVonKoartTyp"), QStringLiteral("Koartt&yp"), 1, 2);
        edVonMenge = von(QStringLiteral("edVonMenge"), QStringLiteral("Menge:"), 2, 0);
        edVonProfitcenter = von(QStringLiteral("edVonProfitcenter"), QStringLiteral("Profit&center:"), 2, 2);
    }
    pnVon->hide();
    layout->addWidget(pnVon);
    // The handler hangs on clicked rather than toggled: vonLaden ticks the box by program while
    // loading, and that must not run umbuchenGeklickt, which moves the focus and, when unticked,
    // removes a stored source.
    ConnectGuarded(cbUmbuchen, &QCheckBox::clicked, [this] { umbuchenGeklickt(); });
    // A free booking's total and date take effect when they are left.
    ConnectGuarded(edGesamtBetrag, &QLineEdit::editingFinished, [this] {
        // For a G/L booking the total comes from the account movement, so the text of the edit
        // must not overwrite fGesamt. summenZeigen then writes the total back in its normal form
        // and refreshes the open rest.
        if (fKontoBewegung || edGesamtBetrag->isReadOnly())
            return;
        fGesamt = Kore::EingabeLesen(edGesamtBetrag->text());
        summenZeigen();
    });
    ConnectGuarded(edJournalDatum, &QLineEdit::editingFinished, [this] {
        if (!edJournalDatum->isReadOnly())
            datumVerlassen();
    });

    lvZeilen = new QTableWidget(0, spAnzahl, this);
    lvZeilen->setObjectName(QStringLiteral("lvZeilen"));
    lvZeilen->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Profitcenter *"), QStringLiteral("Kostenstelle"),
                                         QStringLiteral("Umlage"), QStringLiteral("Z1"), QStringLiteral("Z2"), QStringLiteral("Z3"),
                                         QStringLiteral("Kostenträger"), QStringLiteral("Kostenart *"), QStringLiteral("Typ"), QStringLiteral("Betrag"),
                                         QStringLiteral("Prozent"), QStringLiteral("Menge"), QStringLiteral("Einh.")});
    lvZeilen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvZeilen->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvZeilen->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter on the viewport catches the double click that opens a cell, since Qt delivers
    // mouse events of a table to its viewport and not to the table itself.
    lvZeilen->installEventFilter(this);
    lvZeilen->viewport()->installEventFilter(this);
    // The row menu: its items' keys are taken by the list itself (see FormShortCut).
    pmZeile = new QMenu(lvZeilen);
    pmZeile->setObjectName(QStringLiteral("pmZeile"));
    // Creates one item of the row menu. The key is set so that the menu can show it; pressing it
    // in the list is answered by FormShortCut, so a key changed here has to be changed there too.
    auto zeilenBefehl = [this](const char* name, const QString& text, const QKeySequence& taste, auto f) {
        QAction* a = pmZeile->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        a->setShortcutVisibleInContextMenu(true);
        ConnectGuarded(a, &QAction::triggered, f);
        return a;
    };
    // One item per cell; the keys reach the list's own handling, the items show them.
    const struct {
        const char* name;
        const char* text;
        QKeySequence taste;
        Spalte spalte;
    } zellen[] = {
        {"miDatum", "&Datum", QKeySequence(Qt::CTRL | Qt::Key_D), spDatum},
        {"miProfitcenter", "Profitcenter", QKeySequence(Qt::CTRL | Qt::Key_C), spProfitcenter},
        {"miKostenstelle", "Kosten&stelle", QKeySequence(Qt::CTRL | Qt::Key_S), spKostenstelle},
        {"miUmlage", "Von Kostenstelle", QKeySequence(Qt::CTRL | Qt::Key_U), spUmlage},
        {"miZusatzfeld1", "Zusatzfeld 1", QKeySequence(Qt::CTRL | Qt::Key_1), spZ1},
        {"miZusatzfeld2", "Zusatzfeld 2", QKeySequence(Qt::CTRL | Qt::Key_2), spZ2},
        {"miZusatzfeld3", "Zusatzfeld 3", QKeySequence(Qt::CTRL | Qt::Key_3), spZ3},
        {"miKostentraeger", "Kosten&träger", QKeySequence(Qt::CTRL | Qt::Key_T), spKostentraeger},
        {"miKostenart", "Kosten&art", QKeySequence(Qt::CTRL | Qt::Key_A), spKostenart},
        {"miTyp", "T&yp", QKeySequence(Qt::CTRL | Qt::Key_Y), spTyp},
        {"miBetrag", "&Betrag", QKeySequence(Qt::CTRL | Qt::Key_B), spBetrag},
        {"miProzent", "&Prozent", QKeySequence(Qt::CTRL | Qt::Key_P), spProzent},
        {"miMenge", "Menge", QKeySequence(Qt::CTRL | Qt::Key_M), spMenge},
    };
    // Pairs each menu item with its column for the aboutToShow handler. The handler captures the
    // vector by value because this local one ends with the constructor while the menu lives on.
    std::vector<std::pair<QAction*, Spalte>> zellBefehle;
    for (const auto& z : zellen) {
        // Copied out of the table entry so that the lambda holds the column itself and not a
        // reference into the local array. Row -1 makes ZelleOeffnen use the current row.
        const Spalte spalte = z.spalte;
        zellBefehle.emplace_back(zeilenBefehl(z.name, QString::fromUtf8(z.text), z.taste, [this, spalte] { ZelleOeffnen(-1, spalte); }),
                                 spalte);
    }
    // Opened, the menu offers the cells that can be edited; the quantity only with its option.
    connect(pmZeile, &QMenu::aboutToShow, this, [this, zellBefehle] {
        for (const auto& [a, spalte] : zellBefehle) {
            a->setEnabled(zelleVerfuegbar(spalte));
            // The quantity item disappears without its option, whereas other unavailable cells
            // stay in the menu greyed out. The flags are read each time the menu opens, as laden
            // may have changed them.
            if (spalte == spMenge)
                a->setVisible(fMengeAktiv);
        }
    });
    zeilenBefehl("miAendern", QStringLiteral("&Ändern"), QKeySequence(Qt::Key_Return), [this] { ZelleOeffnen(-1, spProfitcenter); });
    zeilenBefehl("miNeu", QStringLiteral("Neu"), QKeySequence(Qt::Key_Insert), [this] { NeueZeile(); });
    zeilenBefehl("miLoeschen", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete), [this] { ZeileLoeschen(); });
    miExportInTabelle = zeilenBefehl("miExportInTabelle", QStringLiteral("Export in &Tabelle"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T),
                                     [this] { ExportInTabelle(); });
    zeilenBefehl("miZeileAufteilen", QStringLiteral("&Zeile aufteilen ..."), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { ZeileAufteilen(); });
    lvZeilen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvZeilen, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmZeile->popup(lvZeilen->viewport()->mapToGlobal(p)); });
    layout->addWidget(lvZeilen, 1);
    {
        auto* g = new QGridLayout;
        auto detail = [&](const QString& name, const QString& caption, int r, int c) {
            QLineEdit* e = feldIn(this, g, name, caption, r, c);
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            return e;
        };
        edDetailKst = detail(QStringLiteral("edDetailKst"), QStringLiteral("Kostenstelle:"), 0, 0);
        edDetailKtr = detail(QStringLiteral("edDetailKtr"), QStringLiteral("Kostenträger:"), 0, 2);
        edDetailKoart = detail(QStringLiteral("edDetailKoart"), QStringLiteral("Kostenart:"), 1, 0);
        edDetailPrf = detail(QStringLiteral("edDetailPrf"), QStringLiteral("Profitcenter:"), 1, 2);
        edDetailUmlageKst = detail(QStringLiteral("edDetailUmlageKst"), QStringLiteral("Umlage Kst.:"), 2, 0);
        // The three fields share row 3 and start at grid columns 0, 2 and 4, leaving room for the
        // label before each edit. Index i belongs to column spZ1 + i and to fZusatzAktiv[i].
        for (int i = 0; i < 3; ++i)
            edDetailZusatzfeld[i] = detail(QStringLiteral("edDetailZusatzfeld%1").arg(i + 1), QStringLiteral("Z%1:").arg(i + 1), 3, i * 2);
        layout->addLayout(g);
    }
    pnZusatzfelder = new QGroupBox(this);
    pnZusatzfelder->setObjectName(QStringLiteral("pnZusatzfelder"));
    {
        auto* g = new QGridLayout(pnZusatzfelder);
        auto z = [&](const QString& name, const QString& caption, int r, int c) { return feldIn(pnZusatzfelder, g, name, caption, r, c); };
        edDatum_1 = z(QStringLiteral("edDatum_1"), QStringLiteral("&Datum:"), 0, 0);
        edDatum_2 = z(QStringLiteral("edDatum_2"), QStringLiteral("bis"), 0, 2);
        edText_1 = z(QStringLiteral("edText_1"), QStringLiteral("Text &1:"), 1, 0);
        edText_3 = z(QStringLiteral("edText_3"), QStringLiteral("Text &3:"), 1, 2);
        edText_1->setMaxLength(30);
        edText_3->setMaxLength(30);
        edkoreZusatzfeld4 = z(QStringLiteral("edkoreZusatzfeld4"), QStringLiteral("Z&4:"), 2, 0);
        edkoreZusatzfeld4Bez = new QLineEdit(pnZusatzfelder);
        edkoreZusatzfeld4Bez->setObjectName(QStringLiteral("edkoreZusatzfeld4Bez"));
        edkoreZusatzfeld4Bez->setReadOnly(true);
        edkoreZusatzfeld4Bez->setFocusPolicy(Qt::NoFocus);
        g->addWidget(edkoreZusatzfeld4Bez, 2, 2, 1, 2);
        edMassnahmenID = z(QStringLiteral("edMassnahmenID"), QStringLiteral("&M-ID:"), 3, 0);
        edMassnahmenID->setToolTip(QStringLiteral("Maßnahmen-ID"));
        // Nine digits are the limit because the text is converted to a 32-bit number: 999,999,999
        // fits, while ten digits could exceed 2,147,483,647. An empty text stays valid and is
        // stored as 0.
        edMassnahmenID->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edMassnahmenID));
    }
    layout->addWidget(pnZusatzfelder);
    // A period begun without its end ends in the same month.
    ConnectGuarded(edDatum_1, &QLineEdit::editingFinished, [this] {
        if (edDatum_2->text().trimmed().isEmpty() && !edDatum_1->text().trimmed().isEmpty())
            edDatum_2->setText(edDatum_1->text().trimmed());
    });
    ConnectGuarded(edkoreZusatzfeld4, &QLineEdit::editingFinished, [this] {
        // A code that names no field 4 is chosen from its browse (once: the browse takes the focus).
        if (!fZ4Auswahl && !edkoreZusatzfeld4->text().trimmed().isEmpty() && !perCode<TBaseKoreZusatzfeld4>(edkoreZusatzfeld4->text()))
            z4Waehlen();
        else
            z4Bezeichnung();
    });
    // Needs the edits and labels of the panel to exist, and it decides whether the panel shows at
    // all. detailZeigen and zusatzfelderZurueckschreiben later test that same visibility.
    zusatzfelderEinrichten();
    connect(lvZeilen, &QTableWidget::currentCellChanged, this, [this](int zeile, int, int vorher, int) {
        // Moving within a row changes only the column. Skipping that case spares the reads and the
        // write-back of the extra fields that detailZeigen performs.
        if (zeile != vorher)
            detailZeigen();
    });
    ConnectGuarded(edVonKostenart, &QLineEdit::editingFinished, [this] { vonKostenartVerlassen(); });
    // One editor serves all cells. It is a child of the viewport because ZelleOeffnen places it
    // with visualItemRect, whose coordinates are relative to the viewport.
    edZelle = new QLineEdit(lvZeilen->viewport());
    edZelle->setObjectName(QStringLiteral("edZelle"));
    edZelle->hide();
    edZelle->installEventFilter(this);
    // Code cells take upper case as typed.
    connect(edZelle, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The range relies on the order of the columns: everything from spProfitcenter to spTyp
        // holds a code or a kind, everything outside holds dates or numbers. textEdited is not
        // emitted by setText, so putting the upper-case text back does not call this handler
        // again; only the cursor has to be restored.
        if (fEditSpalte >= spProfitcenter && fEditSpalte <= spTyp && t != t.toUpper()) {
            const int pos = edZelle->cursorPosition();
            edZelle->setText(t.toUpper());
            edZelle->setCursorPosition(pos);
        }
    });

    auto* knoepfe = new QHBoxLayout;
    auto knopf = [&](const QString& name, const QString& caption, const QString& hint = QString()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        // Without this, Enter in a dialog could press whichever button Qt picks as the automatic
        // default, although Enter is needed for moving through the cells.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
        return b;
    };
    auto pfeil = [&](const QString& name, Qt::ArrowType richtung, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setArrowType(richtung);
        b->setToolTip(hint);
        knoepfe->addWidget(b);
        return b;
    };
    sbPrev = pfeil(QStringLiteral("sbPrev"), Qt::LeftArrow, QStringLiteral("Vorhergehender"));
    sbNext = pfeil(QStringLiteral("sbNext"), Qt::RightArrow, QStringLiteral("Nächster"));
    nbReset = knopf(QStringLiteral("nbReset"), QStringLiteral("&Zurücksetzen laut Stamm"),
                    QStringLiteral("Auf Kostenrechnungsaufteilung aus den Sachkonto-Stammdaten zurücksetzen"));
    nbRestAufteilen = knopf(QStringLiteral("nbRestAufteilen"), QStringLiteral("auf 100% &aufteilen"), QStringLiteral("Restbetrag aufteilen"));
    nbAufteilungVonKB = knopf(QStringLiteral("nbAufteilungVonKB"), QStringLiteral("Aus Buchung übernehmen"));
    nbLautKorrBuchung = knopf(QStringLiteral("nbLautKorrBuchung"), QStringLiteral("laut korrgierter KB"));
    knoepfe->addStretch();
    nbMerkmale = knopf(QStringLiteral("nbMerkmale"), QStringLiteral("&Merkmale..."));
    // Hidden both when no attribute service exists and when it reports nothing to show for cost
    // movements.
    nbMerkmale->setVisible(MandantMerkmale() && MandantMerkmale()->MerkmaleAnzeigen(TKoreBewegung::StaticClass()));
    nbOk = knopf(QStringLiteral("nbOk"), QStringLiteral("&OK"));
    nbCancel = knopf(QStringLiteral("nbCancel"), QStringLiteral("Abbrechen"));
    layout->addLayout(knoepfe);

    // Creates an action of the form itself. addAction is what makes the shortcut work, since a
    // QAction reacts to its key only while it belongs to a widget. It returns the action so that a
    // caption or a member can be set.
    auto aktion = [&](const QString& name, const QKeySequence& taste, auto f) {
        auto* a = new QAction(name, this);
        a->setObjectName(name);
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, f);
        return a;
    };
    aktion(QStringLiteral("miOk"), QKeySequence(Qt::Key_F12), [this] { DoOk(); });
    aktion(QStringLiteral("miCancel"), QKeySequence(Qt::Key_Escape), [this] { DoCancel(); });
    aktion(QStringLiteral("miTextEingeben"), QKeySequence(Qt::ALT | Qt::Key_X), [this] { edKoreBuchungstext->setFocus(); })
        ->setText(QStringLiteral("&Text eingeben"));
    miDelete = aktion(QStringLiteral("miDelete"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { EintragLoeschen(); });
    miDelete->setText(QStringLiteral("Löschen"));
    // The argument of Blaettern carries both direction and distance: -2 and 2 jump to the first
    // and last movement, -1 and 1 go to the neighbouring entry.
    miFirst = aktion(QStringLiteral("miFirst"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { Blaettern(-2); });
    miPrev = aktion(QStringLiteral("miPrev"), QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { Blaettern(-1); });
    miNext = aktion(QStringLiteral("miNext"), QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { Blaettern(1); });
    miLast = aktion(QStringLiteral("miLast"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { Blaettern(2); });
    miFirst->setText(QStringLiteral("Erster"));
    miPrev->setText(QStringLiteral("Vorhergehender"));
    miNext->setText(QStringLiteral("Nächster"));
    miLast->setText(QStringLiteral("Letzter"));
    ConnectGuarded(sbPrev, &QToolButton::clicked, [this] { Blaettern(-1); });
    ConnectGuarded(sbNext, &QToolButton::clicked, [this] { Blaettern(1); });

    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbRestAufteilen, &QPushButton::clicked, [this] { RestAufteilen(); });
    ConnectGuarded(nbMerkmale, &QPushButton::clicked, [this] { merkmaleBearbeiten(); });
    ConnectGuarded(nbReset, &QPushButton::clicked, [this] { zuruecksetzen(); });
    ConnectGuarded(nbLautKorrBuchung, &QPushButton::clicked, [this] {
        // laden enables the button only when both exist; the test guards the dereferences below if
        // either has been dropped since.
        if (!fKontoBewegung || !FKoreKorrListe)
            return;
        // The kept split applies to this movement's account and date.
        FKoreKorrListe->SetOrigKonto_ID(effektivesKonto(*fKontoBewegung));
        FKoreKorrListe->UpdateDatum(fKontoBewegung->LBelegdatum());
        // Inside one transaction, so that the old split and its replacement are not left half
        // exchanged when the posting throws.
        Kore::InTransaktion([&] { Kore::RemoteKoreBuchung3Formular(*this, *fKontoBewegung, Kore::TErsatz(), true, FKoreKorrListe); });
    });
    // Another booking of the same account lends its split: chosen from the account's movements,
    // posted again for this movement and scaled to its total.
    ConnectGuarded(nbAufteilungVonKB, &QPushButton::clicked, [this] {
        if (!fKontoBewegung)
            return;
        TKonto konto;
        // The account may have gone since the movement was booked. It is looked up by
        // effektivesKonto, so a pre-posted movement offers the bookings of its pre-posting
        // account.
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKonto_ID(effektivesKonto(*fKontoBewegung));
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0)
            return;
        std::unique_ptr<TfmKontoBewegungB> b(TFormBase::CreateForm<TfmKontoBewegungB>());
        b->SetFuerKonto(&konto);
        b->SetMustBrowseLast(true);
        // The browse opens directly below the button, 700 by 300 pixels, in screen coordinates.
        const QRect ort(nbAufteilungVonKB->mapToGlobal(QPoint(0, nbAufteilungVonKB->height())), QSize(700, 300));
        if (b->ShowModalAndSelect(ort) != mrOk)
            return;
        std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
        auto* gewaehlt = dynamic_cast<TBaseKontoBewegung*>(rec.get());
        // Choosing the movement that is being edited would replace its split with itself, so it
        // counts as no choice.
        if (!gewaehlt || gewaehlt->fID == fKontoBewegung->fID)
            return;
        TBuchenHlpKoreBewList liste;
        liste.LadeVon(*gewaehlt);
        // Checked before anything is posted: an empty list must not replace the present split.
        if (liste.Count() == 0) {
            UiServices().MessageDlg(QStringLiteral("Die gewählte Buchung hat keine Kostenrechnungsbuchungen."), mtInformation, mbOKOnly, 0);
            return;
        }
        // The split taken from another booking supersedes a kept correction. The local list is
        // handed over only for the duration of the call below.
        FKoreKorrListe = nullptr;
        Kore::InTransaktion([&] { Kore::RemoteKoreBuchung3Formular(*this, *fKontoBewegung, Kore::TErsatz(), true, &liste); });
        // The lines posted still add up to the other booking's amount. This brings them to fGesamt
        // in proportion and gives the last line what rounding leaves over.
        RestAufteilen();
    });
    activeControls->activeAtChange = lvZeilen;
}

TfmKoreJournalD::~TfmKoreJournalD() = default;

// Opens the split of one account movement.
void TfmKoreJournalD::LadenKontoBewegung(int32_t kontoBewegungID)
{
    auto kb = std::make_unique<TKontoBewegung>();
    kb->SetKeyID(kontoBewegungID);
    kb->GetPB()->Get(5);
    if (kb->GetPB()->status() != 0)
        throw Exception(QStringLiteral("Kontobewegung nicht gefunden."));
    // The members change only after the movement has been read, so an id that cannot be found
    // throws and leaves the form on its previous entry. Both members have to be set before laden,
    // which derives everything else from them.
    fJournalID = kb->fJouHead_ID;
    fKontoBewegung = std::move(kb);
    laden();
}

// Opens the entry a cost movement belongs to, whichever of its lines is given. A movement with an
// account movement is shown through that one; one without is part of a free entry, known by its
// journal header alone.
void TfmKoreJournalD::LadenKoreBewegung(int32_t koreBewegungID)
{
    TKoreBewegung k;
    if (!lesen(k, koreBewegungID))
        throw Exception(QStringLiteral("Kostenrechnungsbewegung nicht gefunden."));
    if (k.fKontoBew_ID != 0) {
        LadenKontoBewegung(k.fKontoBew_ID);
        return;
    }
    // Dropping the account movement is what marks the form as showing a free entry; the other
    // methods test fKontoBewegung for it.
    fKontoBewegung.reset();
    fJournalID = k.fJouHead_ID;
    laden();
}

// Leaves the present entry for another one in the order of the cost movement ids, and returns
// false when there is none or when the form is run from another booking. The present entry is
// saved on the way, so an incomplete one throws and stays on screen.
bool TfmKoreJournalD::Blaettern(int richtung)
{
    if (RemoteStatus != 0 || fJournalID == 0)
        return false;
    // An open cell is written first, as its text is not yet in the record that speichern is about
    // to check.
    if (fEditZeile >= 0)
        zelleSchliessen(enBeendet);
    // A cost movement belongs to the split of its account movement, or to its free entry.
    const auto eintrag = [](const TBaseKoreBewegung& k) {
        return std::pair<int32_t, int32_t> {k.fKontoBew_ID != 0 ? 0 : int32_t(k.fJouHead_ID), int32_t(k.fKontoBew_ID)};
    };
    const std::pair<int32_t, int32_t> jetzt {fKontoBewegung ? 0 : fJournalID, fKontoBewegung ? int32_t(fKontoBewegung->fID) : 0};
    // The source of a re-allocation is not in fZeilen but belongs to the entry. Left out, paging
    // could start too far inside and come upon the entry's own source.
    std::vector<int32_t> eigene = fZeilen;
    if (fVonID != 0)
        eigene.push_back(fVonID);
    TBaseKoreBewegung k;
    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({4, 9});
    if (richtung == -2 || richtung == 2) {
        richtung == 2 ? pb->Last() : pb->First();
        // Already on the first or last entry: returning here avoids a pointless save and reload.
        if (pb->status() != 0 || eintrag(k) == jetzt)
            return false;
    } else {
        // Without an own movement there is no id from which to look for a neighbour.
        if (eigene.empty())
            return false;
        // From the entry's first movement backwards, or its last one forwards.
        k.SetKeyID(richtung > 0 ? *std::max_element(eigene.begin(), eigene.end()) : *std::min_element(eigene.begin(), eigene.end()));
        pb->Get(richtung > 0 ? 8 : 10);
        // An entry with the ids 40, 41 and 45 is left forwards from 45 and backwards from 40. Any
        // further movement with the same entry key is passed over until another entry or the end
        // is reached.
        while (pb->status() == 0 && eintrag(k) == jetzt)
            richtung > 0 ? pb->Next() : pb->Prev();
        if (pb->status() != 0)
            return false;
    }
    const int32_t ziel = k.fID;
    // Saving comes before any member changes. If it throws, the target is not loaded and the entry
    // can be completed. It runs unconfirmed, so the currency of the lines is left alone.
    speichern(false);
    // The flags describe the entry just left. Kept, okClicked would let FormCloseQuery skip saving
    // the next entry, and fNewJournal would let it remove a stored header as an abandoned new one.
    okClicked = false;
    fNewJournal = false;
    LadenKoreBewegung(ziel);
    return true;
}

void TfmKoreJournalD::blaetternZeigen()
{
    // The same condition with which Blaettern begins, so the keys and arrows are offered exactly
    // when they can do something.
    const bool an = RemoteStatus == 0 && fJournalID != 0;
    for (QAction* a : {miFirst, miPrev, miNext, miLast})
        a->setEnabled(an);
    sbPrev->setEnabled(an);
    sbNext->setEnabled(an);
}

// Fills the form for fJournalID and fKontoBewegung, which the caller has set; journal id 0 shows
// an empty, unwritten entry. The order matters: mode and sign first, then source and lines, then
// the total, and last the displays that depend on all of them.
void TfmKoreJournalD::laden()
{
    SetMode(dmChange);
    fModus = fKontoBewegung ? Kore::KoreModus(*fKontoBewegung) : int(kkOhne);
    // Has to be known before lines are read or added up. A free entry has no movement to take a
    // sign from and uses 1, so its stored and displayed amounts are the same.
    fKoreVorzeichen = fKontoBewegung ? Kore::KoreVorzeichen(*fKontoBewegung) : 1;
    lbsollbuchung->setText(fKontoBewegung && !fKontoBewegung->fSollbuchung ? QStringLiteral("HABEN") : QStringLiteral("SOLL"));
    SetCaption((fKontoBewegung ? QStringLiteral("Fibu-Kostenrechnungsbuchung") : QStringLiteral("Kalkulatorische-Kostenrechnungsbuchung"))
               + QStringLiteral(" - Ändern"));
    TJournalHeader jh;
    jh.GetPB()->SetStatusFilter({4, 9});
    jh.SetKeyID(fJournalID);
    jh.GetPB()->Get(5);
    if (fJournalID != 0 && jh.GetPB()->status() == 0) {
        edBelegnummer->setText(jh.LBelegnummer().trimmed());
        edJournalDatum->setText(Kore::DatumText(jh.LBelegdatum()));
        edKoreBuchungstext->setText(jh.LKore_Buchungstext());
        origBelegdatum = jh.LBelegdatum();
        edtExtBelegnummer->setText(jh.LExterneUID().trimmed());
    } else {
        // A new entry not written yet starts with empty edits.
        for (QLineEdit* e : {edBelegnummer, edJournalDatum, edKoreBuchungstext, edtExtBelegnummer})
            e->clear();
    }
    // The document of a G/L booking stays with it; a booking without one takes it here.
    edtExtBelegnummer->setEnabled(!fKontoBewegung || edtExtBelegnummer->text().isEmpty());
    // Remembered so that kopfSchreiben can tell a document entered now from the one already
    // stored.
    fBelegVorher = edtExtBelegnummer->text();
    // Only a free booking is deleted as a whole here; a G/L booking's split goes with its booking.
    if (miDelete)
        miDelete->setEnabled(!fKontoBewegung);
    archivZeigen();
    try {
        // Somebody else booking or correcting the voucher holds it.
        if (fJournalID != 0)
            TfmBuchenD::CheckKopfInVerwendung(fJournalID);
    } catch (...) {
        // With the id cleared and GoingDown set, FormCloseQuery lets the form go without trying to
        // save an entry somebody else is holding. The exception still reaches the caller.
        fJournalID = 0;
        GoingDown = true;
        throw;
    }
    const bool kostentraeger = fModus == kkKostentraeger;
    // A star marks what the account movement's split must carry.
    lvZeilen->horizontalHeaderItem(spKostenstelle)
        ->setText(kostentraeger ? QStringLiteral("---") : fKontoBewegung ? QStringLiteral("Kst *") : QStringLiteral("Kst"));
    lvZeilen->horizontalHeaderItem(spUmlage)->setText(kostentraeger ? QStringLiteral("---") : QStringLiteral("Umlage"));
    lvZeilen->horizontalHeaderItem(spKostentraeger)
        ->setText(fKontoBewegung && fModus != kkKostenstellen ? QStringLiteral("Ktr *") : QStringLiteral("Ktr"));
    {
        // The open client's settings; read afresh without one.
        std::unique_ptr<TMandantDivEinstRec> eigene;
        // Points either at the shared settings or at the copy owned by eigene, which therefore has
        // to live until the flags below are set.
        TMandantDivEinstRec* div = MandantDivEinstellung;
        if (!div) {
            eigene = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
            div = eigene.get();
        }
        fUmlageAktiv = div && div->LKoreDirektUmbuchenAktiv();
        fZusatzAktiv[0] = div && div->LKoreZusatzfeld1Aktiv();
        fZusatzAktiv[1] = div && div->LKoreZusatzfeld2Aktiv();
        fZusatzAktiv[2] = div && div->LKoreZusatzfeld3Aktiv();
        fMengeAktiv = div && div->KoreMengeneingabe;
    }
    lvZeilen->setColumnHidden(spUmlage, !fUmlageAktiv);
    // Relies on spZ1, spZ2 and spZ3 being neighbouring columns.
    for (int i = 0; i < 3; ++i)
        lvZeilen->setColumnHidden(spZ1 + i, !fZusatzAktiv[i]);
    lvZeilen->setColumnHidden(spMenge, !fMengeAktiv);
    lvZeilen->setColumnHidden(spEinheit, !fMengeAktiv);
    mitLabelZeigen(this, edDetailUmlageKst, fUmlageAktiv);
    for (int i = 0; i < 3; ++i)
        mitLabelZeigen(this, edDetailZusatzfeld[i], fZusatzAktiv[i]);
    mitLabelZeigen(pnVon, edVonMenge, fMengeAktiv);
    // A free booking keeps its own header: number, date, total and text are typed here.
    for (QLineEdit* e : {edBelegnummer, edJournalDatum, edGesamtBetrag, edKoreBuchungstext}) {
        e->setReadOnly(bool(fKontoBewegung));
        e->setFocusPolicy(fKontoBewegung ? Qt::NoFocus : Qt::StrongFocus);
    }
    cbUmbuchen->setEnabled(!fKontoBewegung);
    // The source is read first so that fVonID is set by the time waehrungZeigen chooses the
    // currency.
    vonLaden();
    nbAufteilungVonKB->setEnabled(bool(fKontoBewegung));
    nbLautKorrBuchung->setEnabled(fKontoBewegung && FKoreKorrListe);
    zeilenLesen();
    // Without an account movement the total is what the lines add up to.
    fGesamt = fKontoBewegung ? Kore::KontoBetragTeile(*fKontoBewegung).fremd : zeilenSumme();
    // The reset button makes sense only if the G/L account has a distribution of its own. The key
    // is set to the account with a second part of 0 and the first record from there is read; it
    // counts only if it still belongs to the same account.
    bool mitVerteilung = false;
    if (fKontoBewegung && fModus != kkOhne) {
        TBaseKonto konto;
        konto.SetKeyKonto_ID(effektivesKonto(*fKontoBewegung));
        konto.GetPB()->Curr();
        TBaseSachkontoKst v;
        v.GetPB()->SetStatusFilter({4, 9});
        v.SetKeySachkonto(konto.fSachkonto_ID, 0);
        v.GetPB()->Get(9);
        mitVerteilung = v.GetPB()->status() == 0 && v.fSachkonto_ID == konto.fSachkonto_ID && konto.fSachkonto_ID != 0;
    }
    nbReset->setEnabled(mitVerteilung);
    waehrungZeigen();
    summenZeigen();
    detailZeigen();
    blaetternZeigen();
}

void TfmKoreJournalD::waehrungZeigen()
{
    // The source's currency: the first line's, else the secondary currency when cost amounts are
    // kept in it, else the primary one.
    int32_t waehrung = 0;
    TKoreBewegung erste;
    // The source line is preferred to the first cost line; the short circuit leaves erste filled
    // by whichever read succeeded. Without either, erste stays empty and mitZeile keeps its
    // amounts from being used below.
    const bool mitZeile = (fVonID != 0 && lesen(erste, fVonID)) || (!fZeilen.empty() && lesen(erste, fZeilen.front()));
    if (mitZeile)
        waehrung = erste.fWaehrung_1_ID;
    const TWaehrungDaten* prim = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    if (waehrung == 0) {
        const bool sekundaer = MandantDivEinstellung && MandantDivEinstellung->LCHFmitEURKore() && sek;
        // Without settings or a secondary currency the primary one is used, and without a client
        // the id stays 0 and the fields are empty.
        waehrung = sekundaer ? sek->ID : prim ? prim->ID : 0;
    }
    const auto daten = TMandantInlandDatenbank::Waehrung(waehrung);
    edWEH->setText(waehrung != 0 ? QString::number(waehrung) : QString());
    edWEHBez->setText(daten ? daten->Bezeichnung.trimmed() : QString());
    lvZeilen->horizontalHeaderItem(spBetrag)->setText(daten ? QStringLiteral("Betrag (") + daten->Bezeichnung.trimmed() + u')'
                                                            : QStringLiteral("Betrag"));
    // The rate: an EU currency's euro rate; else the movement's own ratio of book (or, for the
    // secondary currency of a non-EU client, home) to transaction amount; else the currency's rate.
    const bool sekFall = sek && waehrung == sek->ID && prim && !prim->EU_Waehrung;
    auto verhaeltnis = [&](Currency buch, Currency euro, Currency fremd) {
        // Example: 120.00 book for 100.00 in the transaction currency gives a rate of 1.2. The
        // zero test keeps the division defined.
        return fremd == Currency() ? 0.0 : (sekFall ? euro : buch).ToDouble() / fremd.ToDouble();
    };
    fKurs = 0;
    // The cases run from the most binding to the weakest source: fixed euro rate, the amounts of
    // this movement, those of the first line, and last the rate kept with the currency. With none
    // of them fKurs stays 0.
    if (daten && daten->EU_Waehrung)
        fKurs = daten->Eurokurs;
    else if (fKontoBewegung && Currency(fKontoBewegung->fNetto_KB_Fremd) != Currency())
        fKurs = verhaeltnis(fKontoBewegung->fNetto_KB, fKontoBewegung->fNetto_KB_Euro, fKontoBewegung->fNetto_KB_Fremd);
    else if (mitZeile && Currency(erste.fBetrag_Fremd) != Currency())
        fKurs = verhaeltnis(erste.fBetrag, erste.fBetrag_Euro, erste.fBetrag_Fremd);
    else if (daten)
        fKurs = daten->Verkaufskurs;
    edKurs->setText(QString::number(fKurs, 'f', 4).replace(u'.', FormatSettings().DecimalSeparator));
}

// Shows codes and descriptions of the current row below the list. Without a valid row the fields
// are emptied, so they do not keep the values of a deleted line.
void TfmKoreJournalD::detailZeigen()
{
    const int zeile = lvZeilen->currentRow();
    TKoreBewegung k;
    const bool da = zeile >= 0 && zeile < int(fZeilen.size()) && lesen(k, fZeilen[size_t(zeile)]);
    edDetailKst->setText(da ? codeUndText(k.LAnzeigeKostenstelle()) : QString());
    edDetailKtr->setText(da ? codeUndText(k.LKostentraeger()) : QString());
    edDetailKoart->setText(da ? codeUndText(k.LAnzeigeKostenart()) : QString());
    edDetailPrf->setText(da ? codeUndText(k.LAnzeigeProfitcenter()) : QString());
    edDetailUmlageKst->setText(da ? codeUndText(k.LAnzeigeUmlNachKostenstelle()) : QString());
    edDetailZusatzfeld[0]->setText(da ? codeUndTextID<TBaseKoreZusatzfeld1>(k.fZusatzfeld1_ID) : QString());
    edDetailZusatzfeld[1]->setText(da ? codeUndTextID<TBaseKoreZusatzfeld2>(k.fZusatzfeld2_ID) : QString());
    edDetailZusatzfeld[2]->setText(da ? codeUndTextID<TBaseKoreZusatzfeld3>(k.fZusatzfeld3_ID) : QString());
    // The panel's values go back to the row shown before, then show this row's.
    zusatzfelderZurueckschreiben();
    fZusatzZeileID = da ? int32_t(k.fID) : 0;
    // isHidden tells whether the panel itself was switched off. isVisible would also be false
    // while the form is not yet on screen, and the first row would then not be filled in.
    if (pnZusatzfelder->isHidden())
        return;
    const bool mitDatum = da && gesetzt(k.LDatum_1());
    edDatum_1->setText(mitDatum ? k.LDatum_1().ToDate().toString(QStringLiteral("MM.yyyy")) : QString());
    edDatum_2->setText(mitDatum && gesetzt(k.LDatum_2()) ? k.LDatum_2().ToDate().toString(QStringLiteral("MM.yyyy")) : QString());
    edText_1->setText(da ? k.LText_1().trimmed() : QString());
    edText_3->setText(da ? k.LText_3().trimmed() : QString());
    edMassnahmenID->setText(da && k.fMassnahmeId != 0 ? QString::number(k.fMassnahmeId) : QString());
    edkoreZusatzfeld4->setText(da ? k.LZusatzfeld4_Code().trimmed() : QString());
    auto z4 = perCode<TBaseKoreZusatzfeld4>(edkoreZusatzfeld4->text());
    edkoreZusatzfeld4Bez->setText(z4 ? z4->LBezeichnung().trimmed() : QString());
}

// Arranges the panel of extra fields once, when the form is built.
void TfmKoreJournalD::zusatzfelderEinrichten()
{
    // A part shows when the client's field captions name it (the caption then replaces the
    // standard one) or, for field 4 and the measure id, when the client's option is on.
    auto beschriftung = [this](QLineEdit* e, const QString& feld) {
        const QString text = GlbZusatzfeldBeschriftung().Beschriftung(feld, QString()).trimmed();
        for (QLabel* l : pnZusatzfelder->findChildren<QLabel*>())
            if (l->buddy() == e && !text.isEmpty())
                l->setText(text);
        mitLabelZeigen(pnZusatzfelder, e, !text.isEmpty());
        return !text.isEmpty();
    };
    bool irgendeins = false;
    // The |= form runs the right side each time, so that all the fields get their caption and
    // visibility; a chain of || would stop at the first one found.
    irgendeins |= beschriftung(edText_1, QStringLiteral("Korebewegung.Text_1"));
    irgendeins |= beschriftung(edText_3, QStringLiteral("Korebewegung.Text_3"));
    irgendeins |= beschriftung(edDatum_1, QStringLiteral("Korebewegung.Datum_1"));
    irgendeins |= beschriftung(edDatum_2, QStringLiteral("Korebewegung.Datum_2"));
    // The caption lookup stands first so that it runs even when the option alone would show the
    // field. Since it hides a field without a caption, the visibility is set again below from the
    // combined result.
    const bool z4 = beschriftung(edkoreZusatzfeld4, QStringLiteral("Korebewegung.Zusatzfeld4"))
        || (MandantDivEinstellung && MandantDivEinstellung->LKoreZusatzfeld4Aktiv());
    mitLabelZeigen(pnZusatzfelder, edkoreZusatzfeld4, z4);
    edkoreZusatzfeld4Bez->setVisible(z4);
    const bool mid = MandantDivEinstellung && MandantDivEinstellung->LKoreMassnahmeIDAktiv();
    mitLabelZeigen(pnZusatzfelder, edMassnahmenID, mid);
    pnZusatzfelder->setVisible(irgendeins || z4 || mid);
}

// Stores the extra fields into the row they were shown for, which fZusatzZeileID names and which
// need not be the current row any more. Nothing happens when the panel is off or the row no longer
// exists, as after a deletion.
void TfmKoreJournalD::zusatzfelderZurueckschreiben()
{
    TKoreBewegung k;
    if (pnZusatzfelder->isHidden() || fZusatzZeileID == 0 || !lesen(k, fZusatzZeileID))
        return;
    // Turns a month into its first or last day: "02.2024" becomes 01.02.2024 as a beginning and
    // 29.02.2024 as an end. Text that is not a month gives the empty date.
    auto monat = [](const QString& text, bool ende) {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("MM.yyyy"));
        if (!d.isValid())
            return TDateTime();
        return TDateTime::EncodeDate(d.year(), d.month(), ende ? d.daysInMonth() : 1);
    };
    const TDateTime von = monat(edDatum_1->text(), false);
    // An end without a beginning is not kept; the period is stored as empty.
    const TDateTime bis = double(von) == 0 ? TDateTime() : monat(edDatum_2->text(), true);
    auto z4 = mussCode<TBaseKoreZusatzfeld4>(edkoreZusatzfeld4->text(), "Zusatzfeld 4");
    const int32_t mid = edMassnahmenID->text().trimmed().toInt();
    // Unchanged values write nothing.
    if (k.fMassnahmeId == mid && k.LText_1().trimmed() == edText_1->text().trimmed() && k.LText_3().trimmed() == edText_3->text().trimmed()
        && (gesetzt(k.LDatum_1()) ? k.LDatum_1() == von : double(von) == 0) && (double(von) == 0 || k.LDatum_2() == bis) && k.fZusatzfeld4_ID == (z4 ? int32_t(z4->fID) : 0))
        return;
    k.fMassnahmeId = mid;
    k.SText_1(edText_1->text());
    k.SText_3(edText_3->text());
    k.SDatum_1(von);
    k.SDatum_2(bis);
    k.fZusatzfeld4_ID = z4 ? int32_t(z4->fID) : 0;
    k.SZusatzfeld4_Code(z4 ? z4->LCode().trimmed() : QString());
    Kore::InTransaktion([&] {
        // The record and the follow-up call for the changed movement share one transaction and
        // succeed or fail together.
        k.GetPB()->Update();
        Kore::Geschrieben(k, QStringLiteral("Kore-Bewegung"));
    });
}

void TfmKoreJournalD::merkmaleBearbeiten()
{
    const int zeile = lvZeilen->currentRow();
    if (zeile < 0 || zeile >= int(fZeilen.size()))
        return;
    // The attributes dialog edits the row's record; the row is written when it is confirmed.
    auto* ds = findChild<TMkDataSource*>(QStringLiteral("dsMerkmale"));
    // Created at the first use and found again by name afterwards. It is a child of the form,
    // which therefore releases it.
    if (!ds) {
        ds = new TMkDataSource(this);
        ds->setObjectName(QStringLiteral("dsMerkmale"));
        ds->SetDictionary(dbMandant);
        ds->SetRecClass(TKoreBewegung::StaticClass());
    }
    // This is the data source's own record, not a copy: the dialog changes it in place, and the
    // update after OK writes what the dialog left in it. It is read afresh first, so a cancelled
    // earlier edit does not linger.
    auto* k = dynamic_cast<TKoreBewegung*>(ds->GetDataRec());
    if (!k || !lesen(*k, fZeilen[size_t(zeile)]))
        return;
    std::unique_ptr<TfmMerkmalD> d(TFormBaseDetail::CreateForParent<TfmMerkmalD>(nullptr, nullptr));
    d->SetDataSource(ds);
    d->SetTopLeftComponent(nbMerkmale, false);
    if (d->ShowData(dmChange) != mrOk)
        return;
    Kore::InTransaktion([&] {
        k->GetPB()->Update();
        Kore::Geschrieben(*k, QStringLiteral("Kore-Bewegung"));
    });
}

// Adapts the source's quantity and kind to the cost type just entered. A quantity is possible only
// if the type both allows it and names a unit; otherwise the edit is closed and set to zero so
// that no old figure is left standing.
void TfmKoreJournalD::vonKostenartVerlassen()
{
    auto koart = perCode<TBaseKostenart>(edVonKostenart->text());
    const bool menge = koart && koart->fMengeneingabe && koart->fMengeneinheit_ID != 0;
    edVonMenge->setEnabled(menge);
    if (!menge)
        edVonMenge->setText(betragText(Currency()));
    // A source not yet written takes the cost type's kind.
    if (koart && fVonID == 0)
        edVonKoartTyp->setText(koart->LArt_Nr() == kaVariabel ? QStringLiteral("V") : QStringLiteral("F"));
}

// The stored widths are loaded after the base class has shown the form and before the corrections
// below, which would otherwise be overwritten.
void TfmKoreJournalD::FormShow()
{
    TFormBaseDetail::FormShow();
    blaetternZeigen();
    spaltenLaden();
    // A column hidden in the stored layout comes back when its option is on.
    if (fMengeAktiv && lvZeilen->columnWidth(spMenge) <= 10)
        lvZeilen->setColumnWidth(spMenge, 70);
    if (fMengeAktiv && lvZeilen->columnWidth(spEinheit) <= 10)
        lvZeilen->setColumnWidth(spEinheit, 50);
    if (fUmlageAktiv && lvZeilen->columnWidth(spUmlage) <= 10)
        lvZeilen->setColumnWidth(spUmlage, 50);
}

void TfmKoreJournalD::FormClose(TCloseAction& action)
{
    spaltenSpeichern();
    TFormBaseDetail::FormClose(action);
}

// Reads the layout spaltenSpeichern writes: a 32-bit count, then a 16-bit width per column,
// little-endian. With 14 columns that makes 32 bytes. Byte order and sizes have to stay the same
// in both methods.
void TfmKoreJournalD::spaltenLaden()
{
    TFormState* st = PersistentFormStates ? PersistentFormStates->Find(spaltenProfil) : nullptr;
    if (!st)
        return;
    QDataStream in(st->GetCustomInfo().data());
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 n = 0;
    in >> n;
    // A layout with another number of columns is ignored as a whole, since its widths could not be
    // matched to the right columns.
    if (n != spAnzahl)
        return;
    for (int c = 0; c < spAnzahl; ++c) {
        qint16 breite = 0;
        in >> breite;
        // If the data ends early, the columns read so far keep their stored width and the
        // remaining ones their present width.
        if (in.status() != QDataStream::Ok)
            return;
        // A hidden column is skipped, but its width has been read all the same so that the next
        // one starts at the right place.
        if (!lvZeilen->isColumnHidden(c))
            lvZeilen->setColumnWidth(c, std::max<int>(breite, 0));
    }
}

void TfmKoreJournalD::spaltenSpeichern()
{
    if (!PersistentFormStates)
        return;
    // The whole layout is built in a local buffer and then replaces the stored one. Widths are
    // capped at 32767, the largest value a 16-bit field can hold.
    QByteArray d;
    QDataStream out(&d, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(spAnzahl);
    // A hidden column is stored with no width.
    for (int c = 0; c < spAnzahl; ++c)
        out << qint16(lvZeilen->isColumnHidden(c) ? 0 : std::min(lvZeilen->columnWidth(c), 32767));
    PersistentFormStates->GetFormState(spaltenProfil)->GetCustomInfo().buffer() = d;
}

// Rebuilds fZeilen and the table from the database. Row r shows record fZeilen[r], and code all
// over the form relies on that match, so it has to run after lines were added, removed or
// rewritten.
void TfmKoreJournalD::zeilenLesen()
{
    fZeilen.clear();
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    const int32_t kbID = fKontoBewegung ? int32_t(fKontoBewegung->fID) : 0;
    // The last part of the key is 0, below any real id, so the read starts at the entry's first
    // movement. From there the index yields its movements one after another until header or
    // account movement changes.
    k.SetKeyJouHeadIDKontoBewIDID(fJournalID, kbID, 0);
    // An entry not written yet has no rows (movements without any entry are not its rows).
    for (k.GetPB()->Get(9); fJournalID != 0 && k.GetPB()->status() == 0 && k.fJouHead_ID == fJournalID; k.GetPB()->Next()) {
        if (fKontoBewegung && k.fKontoBew_ID != kbID)
            break;
        // The source of a re-allocation is no line of the list: vonLaden shows it in its own
        // panel, and counting it here would bring the sum of the lines to zero.
        if (!k.fVon_Buchung)
            fZeilen.push_back(k.fID);
    }
    const int aktuell = lvZeilen->currentRow();
    lvZeilen->setRowCount(int(fZeilen.size()));
    for (int r = 0; r < int(fZeilen.size()); ++r) {
        TKoreBewegung b;
        lesen(b, fZeilen[size_t(r)]);
        // Turns the stored sign into the displayed one: with fKoreVorzeichen -1 a stored -60.00
        // shows as 60.00.
        const Currency betrag = b.LBetrag_Primaer() * fKoreVorzeichen;
        // The texts stand in the order of the columns and must follow any change to it. The
        // percentage is the share of fGesamt, so 25.00 of 200.00 shows 12.50; without a total it
        // is left empty.
        const QString texte[spAnzahl] = {
            double(b.LDatum()) == 0 ? QString() : Kore::DatumText(b.LDatum()),
            code(b.LAnzeigeProfitcenter()),
            code(b.LAnzeigeKostenstelle()),
            code(b.LAnzeigeUmlNachKostenstelle()),
            b.LZusatzfeld1_Code().trimmed(),
            b.LZusatzfeld2_Code().trimmed(),
            b.LZusatzfeld3_Code().trimmed(),
            code(b.LKostentraeger()),
            code(b.LAnzeigeKostenart()),
            b.LKoartTyp_Nr() == kaVariabel ? QStringLiteral("V") : QStringLiteral("F"),
            betragText(betrag),
            fGesamt == Currency() ? QString() : betragText(skaliert(betrag, Currency(100), fGesamt)),
            Currency(b.fMenge) == Currency() ? QString() : betragText(Currency(b.fMenge) * fKoreVorzeichen),
            einheitText(b.LAnzeigeKostenart()),
        };
        for (int c = 0; c < spAnzahl; ++c) {
            auto* it = new QTableWidgetItem(texte[c]);
            if (c >= spBetrag)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lvZeilen->setItem(r, c, it);
        }
    }
    // Keeps the user's row after the rebuild. When the last row was deleted, the number is drawn
    // back to the new last one; after an empty list it starts at row 0.
    if (lvZeilen->rowCount() > 0)
        lvZeilen->setCurrentCell(std::clamp(aktuell, 0, lvZeilen->rowCount() - 1), spProfitcenter);
}

// Adds the lines as stored, so callers that compare with fGesamt multiply by fKoreVorzeichen. It
// reads the records and not the cells, and therefore sees changes already written but not yet
// redrawn.
Currency TfmKoreJournalD::zeilenSumme() const
{
    Currency s;
    for (int32_t id : fZeilen) {
        TKoreBewegung b;
        if (lesen(b, id))
            s += b.LBetrag_Primaer();
    }
    return s;
}

// Example: fGesamt 100.00, sign -1 and one stored line of -60.00 leave 100.00 - (-60.00 × -1) =
// 40.00 open. The result is in the displayed sign and turns negative when the lines exceed the
// total.
Currency TfmKoreJournalD::NochOffen() const { return fGesamt - zeilenSumme() * fKoreVorzeichen; }

// Suggests month and year of the latest dated entry and leaves the day to be typed, as in
// "__.03.2024". kopfAnlegen and datumVerlassen recognise the leading "__" as a date not yet
// entered, so the prefix must stay the same in all three.
QString TfmKoreJournalD::DatumVorgabe()
{
    // The latest cost movement whose entry has a document date.
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->Last(); k.GetPB()->status() == 0; k.GetPB()->Prev()) {
        TBaseJournalHeader jh;
        jh.GetPB()->SetStatusFilter({4, 9});
        jh.SetKeyID(k.fJouHead_ID);
        jh.GetPB()->Get(5);
        // A movement without a readable header ends the search, and the fiscal year's start is
        // suggested instead.
        if (k.fJouHead_ID == 0 || jh.GetPB()->status() != 0)
            break;
        if (double(jh.LBelegdatum()) != 0) {
            int y = 0, m = 0, d = 0;
            jh.LBelegdatum().DecodeDate(y, m, d);
            return QString::asprintf("__.%.2d.%.4d", m, y);
        }
    }
    int y = 0, m = 0, d = 0;
    ersterTagDesJahres().DecodeDate(y, m, d);
    return QString::asprintf("__.%.2d.%.4d", m, y);
}

void TfmKoreJournalD::EintragLoeschen()
{
    // An open cell blocks the deletion too, because closing it later would write to a line that is
    // gone.
    if (fKontoBewegung || fJournalID == 0 || fEditZeile >= 0)
        return;
    if (fZeilen.empty() && fVonID == 0)
        return;
    // Deleted as the cost journal deletes it (asked first); the form goes on with a new entry.
    if (!TfmKoreJournalB::LoeschenFragen(fZeilen.empty() ? fVonID : fZeilen.front()))
        return;
    // The records are deleted already; with ids and source forgotten, nothing further down tries
    // to save or delete them again.
    fVonID = 0;
    fZeilen.clear();
    if (fVonBrowse)
        NeuKalkulatorisch();
    else {
        // GoingDown keeps FormCloseQuery from saving the deleted entry or asking about it.
        GoingDown = true;
        SetModalResult(mrCancel);
    }
}

// Starts a free entry.
void TfmKoreJournalD::NeuKalkulatorisch()
{
    fKontoBewegung.reset();
    // Opening writes nothing: the entry is written with its first row.
    fJournalID = 0;
    origBelegdatum = TDateTime();
    // This flag permits kopfAnlegen to write the header, and it tells FormCloseQuery to remove a
    // header that was left without lines.
    fNewJournal = true;
    laden();
    // Set after laden, which names the caption for a change and clears the date edit for an entry
    // with id 0; done earlier, both settings would be lost.
    SetCaption(QStringLiteral("Kalkulatorische-Kostenrechnungsbuchung - Neu"));
    edJournalDatum->setText(DatumVorgabe());
    edJournalDatum->setFocus();
}

// Returns the form to its empty state without an entry. Unlike NeuKalkulatorisch it leaves
// fNewJournal off, so kopfAnlegen writes no header and NeueZeile does nothing until an entry is
// loaded. The mode is set last because laden sets it to change.
void TfmKoreJournalD::NachFernlauf()
{
    fNewJournal = false;
    fKontoBewegung.reset();
    fJournalID = 0;
    origBelegdatum = TDateTime();
    laden();
    SetMode(dmNew);
}

// Writes the header of a new free entry at the moment its first line needs one. For an entry that
// already has an id, belongs to an account movement or was not begun as new, it does nothing.
void TfmKoreJournalD::kopfAnlegen()
{
    if (fJournalID != 0 || fKontoBewegung || !fNewJournal)
        return;
    TJournalHeader jh;
    jh.Init();
    jh.SJournalart_Nr(jaKore);
    jh.fBuchungsjahr_ID = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
    jh.fBenutzer_ID = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
    // The date typed so far; number and text are written with the header's edits on OK.
    const QString text = edJournalDatum->text().trimmed();
    // A date still holding the "__" of the suggestion, or outside the known fiscal years, is left
    // out here without a message; kopfSchreiben refuses it on saving.
    if (!text.isEmpty() && !text.startsWith(QStringLiteral("__"))) {
        const TDateTime d = Kore::DatumLesen(text);
        if (TBuchungsjahr::CreateByDate(d)) {
            jh.SBelegdatum(d);
            origBelegdatum = d;
        }
    }
    Kore::InTransaktion([&] { jh.GetPB()->Insert(); });
    // The id is available only after the insert. From here on the entry counts as written, which
    // also makes paging possible.
    fJournalID = jh.fID;
    blaetternZeigen();
}

// Checks the date of a free entry when the edit is left, and writes it at once rather than on OK.
// A date still containing the placeholder is passed over, so that the user can leave the field
// unfinished.
void TfmKoreJournalD::datumVerlassen()
{
    if (fKontoBewegung)
        return;
    const QString text = edJournalDatum->text().trimmed();
    if (text.startsWith(QStringLiteral("__")))
        return;
    const TDateTime d = Kore::DatumLesen(text);
    if (!TBuchungsjahr::CreateByDate(d)) {
        // The refused date is replaced by the suggestion before the exception is raised, so the
        // edit does not keep a value that would fail again each time it is left.
        edJournalDatum->setText(DatumVorgabe());
        throw Exception(QStringLiteral("Datum muss innerhalb eines Buchungsjahres liegen!"));
    }
    edJournalDatum->setText(Kore::DatumText(d));
    // An entry not written yet takes the date with its first row.
    if (fJournalID == 0)
        return;
    // New lines take the entry's date.
    TJournalHeader jh;
    if (!lesen(jh, fJournalID))
        return;
    jh.SBelegdatum(d);
    Kore::InTransaktion([&] { jh.GetPB()->Update(); });
    // The entry had no date until now, so there is no old date from which lines could be moved.
    if (double(origBelegdatum) == 0) {
        origBelegdatum = d;
        return;
    }
    if (d == origBelegdatum || fZeilen.empty())
        return;
    // The lines of an entry that moved may move with it.
    if (UiServices().MessageDlg(QStringLiteral("Soll das Datum ") + Kore::DatumText(d) + QStringLiteral(" in alle Korezeilen übernommen werden?"),
                                mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    Kore::InTransaktion([&] {
        for (int32_t id : fZeilen) {
            TKoreBewegung k;
            if (!lesen(k, id))
                continue;
            k.SDatum(d);
            k.GetPB()->Update();
            Kore::Geschrieben(k, QStringLiteral("Kore-Bewegung"));
        }
    });
    // Changes only when the lines have followed. After a "no" the former date stays the reference.
    origBelegdatum = d;
    zeilenLesen();
    detailZeigen();
}

void TfmKoreJournalD::archivZeigen()
{
    mitLabelZeigen(this, edtExtBelegnummer, glbBelegArchivAktiv);
    btShowBeleg->setVisible(glbBelegArchivAktiv);
}

void TfmKoreJournalD::belegAuswaehlen()
{
    // Runs on both ways out, so the document number is selected and can be overtyped whether or
    // not a choice took place.
    const auto ende = qScopeGuard([this] { edtExtBelegnummer->selectAll(); });
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPShowBelegeAuswahl"))) {
        UiServices().MessageDlg(QStringLiteral("Die Belegauswahl ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    // The second set of settings may be absent; the selection then gets an empty filter.
    const QString filter = MandantDivEinstellung2 ? MandantDivEinstellung2->LbaFilterKoreBuchungBeleg().trimmed() : QString();
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"),
                                       {QVariant::fromValue<QObject*>(edtExtBelegnummer), filter, false, true, false});
}

void TfmKoreJournalD::belegAnzeigen()
{
    const QString nr = edtExtBelegnummer->text().trimmed();
    if (nr.isEmpty()) {
        UiServices().MessageDlg(QStringLiteral("Es wurde kein Beleg ausgewählt."), mtInformation, mbOKOnly, 0);
        return;
    }
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentAnzeigen"))) {
        UiServices().MessageDlg(QStringLiteral("Die Belegansicht ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    // Only a user allowed to see booked documents sees those already assigned.
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without a user, or without that user's archive right, the restriction is on: the missing
    // information leads to the narrower view.
    const bool nurNichtZugeordnete = !(benutzer && bool(benutzer->fBelegarchiv));
    const QVariant gezeigt = glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {nr, nurNichtZugeordnete});
    // An invalid result means the function gave no answer and is not reported; only an explicit
    // false brings the message.
    if (gezeigt.isValid() && !gezeigt.toBool())
        UiServices().MessageDlg(QStringLiteral("Sie sind nicht berechtigt verbuchte Belege anzusehen."), mtError, mbOKOnly, 0);
}

void TfmKoreJournalD::belegPruefen(const QString& nr)
{
    if (!glbBelegArchivAktiv || nr.isEmpty())
        return;
    // Nothing unchecked is written: without the archive's look-up the document is refused.
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPBelegByExterneUID")))
        throw Exception(QStringLiteral("Die Prüfung der Belegnummer im Belegarchiv ist in dieser Version noch nicht verfügbar."));
    // A result of 0 means not found, and an invalid result converts to 0 as well, so it is refused
    // in the same way. The focus is set first because the exception ends the method.
    if (glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegByExterneUID"), {nr}).toULongLong() == 0) {
        edtExtBelegnummer->setFocus();
        throw Exception(QStringLiteral("Beleg ") + nr + QStringLiteral(" nicht gefunden!"));
    }
}

// Writes the header on saving. The checks stand before the update, so a refused document or date
// leaves the stored header as it was.
void TfmKoreJournalD::kopfSchreiben()
{
    TJournalHeader jh;
    if (!lesen(jh, fJournalID))
        return;
    const QString beleg = edtExtBelegnummer->text().trimmed();
    // Both conditions are needed: laden disables the edit for a G/L booking that already has a
    // document, and comparing with fBelegVorher spares the archive look-up when nothing was
    // changed.
    const bool belegNeu = edtExtBelegnummer->isEnabled() && beleg != fBelegVorher.trimmed();
    if (belegNeu)
        belegPruefen(beleg);
    if (fKontoBewegung) {
        // Of a G/L booking only a document it did not have yet is written here.
        if (belegNeu) {
            jh.SExterneUID(beleg);
            Kore::InTransaktion([&] { jh.GetPB()->Update(); });
            fBelegVorher = beleg;
        }
        return;
    }
    const TDateTime d = Kore::DatumLesen(edJournalDatum->text());
    // Stricter than datumVerlassen, which accepts a date in any known fiscal year: saving requires
    // the open one. Both end days belong to the year.
    if (!AktBuchungsJahr || d < AktBuchungsJahr->LVon_Datum() || d > AktBuchungsJahr->LBis_Datum()) {
        edJournalDatum->setFocus();
        throw Exception(QStringLiteral("Belegdatum nicht innerhalb des Buchungsjahres!"));
    }
    const TDateTime sperre = AktBuchungsJahr->LBelegdatum_Sperre();
    // The lock includes its own day: with a lock of 31.03. that day is refused and 01.04. is the
    // first one accepted. A date of zero means no lock.
    if (double(sperre) != 0 && d <= sperre) {
        edJournalDatum->setFocus();
        throw Exception(QStringLiteral("Belegdatum vor ") + Kore::DatumText(sperre) + QStringLiteral(" (Belegdatumssperre) nicht möglich!"));
    }
    jh.SBelegdatum(d);
    JournalBelegnummerSchreiben(jh, edBelegnummer->text().trimmed());
    jh.SKore_Buchungstext(edKoreBuchungstext->text());
    jh.SExterneUID(beleg);
    Kore::InTransaktion([&] { jh.GetPB()->Update(); });
    fBelegVorher = beleg;
}

// Finds the source line of a re-allocation and fills its panel; fVonID stays 0 if there is none.
// It is called from laden, so ticking the box here only mirrors what is stored.
void TfmKoreJournalD::vonLaden()
{
    fVonID = 0;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    const int32_t kbID = fKontoBewegung ? int32_t(fKontoBewegung->fID) : 0;
    k.SetKeyJouHeadIDKontoBewIDID(fJournalID, kbID, 0);
    for (k.GetPB()->Get(9); fJournalID != 0 && k.GetPB()->status() == 0 && k.fJouHead_ID == fJournalID && k.fKontoBew_ID == kbID;
         k.GetPB()->Next())
        if (k.fVon_Buchung) {
            fVonID = k.fID;
            break;
        }
    TKoreBewegung von;
    const bool da = fVonID != 0 && lesen(von, fVonID);
    cbUmbuchen->setChecked(da);
    pnVon->setVisible(da);
    edVonKostenstelle->setText(da ? code(von.LKostenstelle()) : QString());
    edVonKostenart->setText(da ? code(von.LKostenart()) : QString());
    edVonKostentraeger->setText(da ? code(von.LKostentraeger()) : QString());
    edVonProfitcenter->setText(da ? code(von.LProfitcenter()) : QString());
    // A new source takes its cost type's kind unless one is typed.
    edVonKoartTyp->setText(!da ? QString() : von.LKoartTyp_Nr() == kaVariabel ? QStringLiteral("V") : QStringLiteral("F"));
    // The source's quantity is stored with the opposite sign, as the amount leaves it: a stored -5
    // is shown as 5, and vonSchreiben negates it again.
    edVonMenge->setText(da && Currency(von.fMenge) != Currency() ? betragText(-Currency(von.fMenge)) : QString());
}

// Reacts to the user's click. Ticking only prepares the panel, and the source is written by
// vonSchreiben on saving; unticking removes a stored source immediately.
void TfmKoreJournalD::umbuchenGeklickt()
{
    if (fKontoBewegung)
        return;
    if (cbUmbuchen->isChecked()) {
        // A re-allocation of nothing yet takes what the lines hold.
        if (fGesamt == Currency()) {
            fGesamt = zeilenSumme() * fKoreVorzeichen;
            summenZeigen();
        }
        // The company's default profit centre is proposed only for an empty edit, so ticking the
        // box again does not replace a choice.
        if (edVonProfitcenter->text().trimmed().isEmpty() && firmenStamm && firmenStamm->fDefProfitcenter_ID != 0) {
            TBaseProfitcenter pc;
            if (lesen(pc, firmenStamm->fDefProfitcenter_ID))
                edVonProfitcenter->setText(pc.LCode().trimmed());
        }
        pnVon->show();
        edVonKostenstelle->setFocus();
        return;
    }
    // Unticked: a saved source goes.
    TKoreBewegung von;
    if (fVonID != 0 && lesen(von, fVonID))
        Kore::InTransaktion([&] { von.GetPB()->Remove(); });
    // Forgotten even if the record could not be read, so the next saving with the box ticked
    // inserts a new source instead of looking for the old one.
    fVonID = 0;
    pnVon->hide();
}

// Brings the lines to one currency before the source is balanced against them. It applies to free
// entries alone, and within speichern it runs before vonSchreiben, which takes over the currency
// of the lines.
void TfmKoreJournalD::waehrungAngleichen()
{
    // A free booking of a client whose book currency is outside the euro and not its second
    // currency is kept in the currency its cost amounts are kept in.
    const TWaehrungDaten* prim = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    if (fKontoBewegung || !prim || !sek || prim->EU_Waehrung || prim->ID == sek->ID)
        return;
    const bool sekundaer = MandantDivEinstellung && MandantDivEinstellung->LCHFmitEURKore();
    const int32_t ziel = sekundaer ? sek->ID : prim->ID;
    // The source has to change with its lines; otherwise one entry would hold two currencies.
    std::vector<int32_t> ids = fZeilen;
    if (fVonID != 0)
        ids.push_back(fVonID);
    bool geaendert = false;
    for (int32_t id : ids) {
        TKoreBewegung k;
        if (!lesen(k, id) || k.fWaehrung_1_ID == ziel)
            continue;
        k.fWaehrung_1_ID = ziel;
        // The new transaction amount is not converted by a rate but copied from the part already
        // kept in the target currency, so it agrees with that part to the cent.
        k.fBetrag_Fremd = sekundaer ? k.fBetrag_Euro : k.fBetrag;
        k.GetPB()->Update();
        Kore::Geschrieben(k, QStringLiteral("Kostenrechnungsbewegung"));
        geaendert = true;
    }
    // Nothing was changed, so a total the user typed is left standing.
    if (!geaendert)
        return;
    // The total of a free booking is what its lines add up to, now in the new currency.
    fGesamt = zeilenSumme();
    edGesamtBetrag->setText(betragText(fGesamt));
    waehrungZeigen();
    zeilenLesen();
    summenZeigen();
}

// Writes the source line of a re-allocation so that source and lines cancel out. Nothing happens
// for a G/L booking or without the tick.
void TfmKoreJournalD::vonSchreiben()
{
    if (fKontoBewegung || !cbUmbuchen->isChecked())
        return;
    // All the codes are resolved before the first write; an unknown one throws. Empty ones come
    // back as null and are judged below: a cost type and a profit centre are required, and at
    // least one of cost centre and cost unit.
    auto kst = mussCode<TBaseKostenstelle>(edVonKostenstelle->text(), "Kostenstelle");
    auto ktr = mussCode<TBaseKostentraeger>(edVonKostentraeger->text(), "Kostenträger");
    auto koart = mussCode<TBaseKostenart>(edVonKostenart->text(), "Kostenart");
    auto pc = mussCode<TBaseProfitcenter>(edVonProfitcenter->text(), "Profitcenter");
    if (!kst && !ktr) {
        edVonKostenstelle->setFocus();
        throw Exception(QStringLiteral("Kostenstelle/träger fehlt!"));
    }
    if (!koart) {
        edVonKostenart->setFocus();
        throw Exception(QStringLiteral("Kostenart fehlt!"));
    }
    if (!pc) {
        edVonProfitcenter->setFocus();
        throw Exception(QStringLiteral("Profitcenter fehlt!"));
    }
    TJournalHeader jh;
    if (!lesen(jh, fJournalID))
        return;
    // The source balances the lines exactly, part by part.
    Currency betrag, euro, fremd;
    int32_t waehrung = 0;
    for (int32_t id : fZeilen) {
        TKoreBewegung b;
        if (!lesen(b, id))
            continue;
        // The three parts are added separately. Converting the total once more could differ by a
        // cent from the sum of the rounded lines. Lines of 60.00 and 40.00 give a source of
        // -100.00.
        betrag += Currency(b.fBetrag);
        euro += Currency(b.fBetrag_Euro);
        fremd += Currency(b.fBetrag_Fremd);
        if (waehrung == 0)
            waehrung = b.fWaehrung_1_ID;
    }
    TKoreBewegung von;
    const bool da = fVonID != 0 && lesen(von, fVonID);
    // A stored source is updated in place and keeps its id; the fields set here concern a new
    // record.
    if (!da) {
        von.Init();
        von.SJournal_Header(&jh);
        von.fKontoBew_ID = 0;
        von.fVon_Buchung = true;
        von.SBuchungsart_Nr(kbHaendisch);
        von.SWaehrung_Auto_Nr(aeNicht);
    }
    von.SDatum(jh.LBelegdatum());
    von.fWaehrung_1_ID = waehrung;
    von.SKostenstelle(kst.get());
    von.SKostentraeger(ktr.get());
    von.SKostenart(koart.get());
    von.SProfitcenter(pc.get());
    const QString typ = edVonKoartTyp->text().trimmed().toUpper();
    // V and F are taken as typed. Anything else, including an empty edit, falls back to the kind
    // of the cost type.
    von.SKoartTyp_Nr(typ == QLatin1String("V") ? kaVariabel : typ == QLatin1String("F") ? kaFix : koart->LArt_Nr());
    von.fMenge = koart->fMengeneingabe && koart->fMengeneinheit_ID != 0 ? -Kore::EingabeLesen(edVonMenge->text()) : Currency();
    von.fBetrag = -betrag;
    von.fBetrag_Euro = -euro;
    von.fBetrag_Fremd = -fremd;
    Kore::InTransaktion([&] {
        if (da)
            von.GetPB()->Update();
        else
            von.GetPB()->Insert();
    });
    // Remembering the id turns the next saving into an update; without it a second source would be
    // inserted.
    fVonID = von.fID;
}

void TfmKoreJournalD::summenZeigen()
{
    edGesamtBetrag->setText(betragText(fGesamt));
    const Currency rest = NochOffen();
    edNochOffen->setText(betragText(rest));
    // The share is formed only with a total, since there is no percentage of zero.
    if (fGesamt != Currency())
        edNochOffenProz->setText(betragText(skaliert(rest, Currency(100), fGesamt)));
    nbRestAufteilen->setEnabled(rest != Currency());
}

// The one place that decides which cells can be edited. Opening a cell, moving between cells, the
// row menu and the list's keys all ask here.
bool TfmKoreJournalD::zelleVerfuegbar(int spalte) const
{
    const bool kst = fModus != kkKostentraeger;
    switch (spalte) {
    case spKostenstelle:
        return kst;
    case spUmlage:
        return fUmlageAktiv && kst;
    case spZ1:
    case spZ2:
    case spZ3:
        return fZusatzAktiv[spalte - spZ1];
    case spMenge:
        return fMengeAktiv;
    case spEinheit:
        // The unit is shown, never typed.
        return false;
    default:
        return true;
    }
}

// Tells whether the line's cost type wants a quantity. It reads the record and not the cell, so a
// cost type just entered has to be written before it is asked.
bool TfmKoreJournalD::mitMenge(int32_t id) const
{
    TKoreBewegung k;
    if (!fMengeAktiv || !lesen(k, id))
        return false;
    TBaseKostenart* koart = k.LAnzeigeKostenart();
    return koart && koart->fMengeneingabe && koart->fMengeneinheit_ID != 0;
}

// Looks for the next editable column in steps of schritt, 1 to the right and -1 to the left,
// starting beside spalte. -1 means the row has none in that direction.
int TfmKoreJournalD::naechsteZelle(int spalte, int schritt) const
{
    for (int c = spalte + schritt; c >= 0 && c < spAnzahl; c += schritt)
        if (zelleVerfuegbar(c))
            return c;
    return -1;
}

// Puts the editor over a cell. A negative row means the current one, or the last if none is
// current; in an empty list that gives -1 and nothing opens. A column that cannot be edited is
// replaced by the next one to its right.
void TfmKoreJournalD::ZelleOeffnen(int zeile, int spalte)
{
    if (zeile < 0)
        zeile = lvZeilen->currentRow() >= 0 ? lvZeilen->currentRow() : lvZeilen->rowCount() - 1;
    if (zeile < 0 || zeile >= lvZeilen->rowCount())
        return;
    if (!zelleVerfuegbar(spalte))
        spalte = naechsteZelle(spalte, 1);
    if (spalte < 0)
        return;
    fEditZeile = zeile;
    fEditSpalte = spalte;
    lvZeilen->setCurrentCell(zeile, spalte);
    const QRect r = lvZeilen->visualItemRect(lvZeilen->item(zeile, spalte));
    edZelle->setGeometry(r);
    edZelle->setText(lvZeilen->item(zeile, spalte)->text());
    // The text at opening is needed later: zelleSchreiben compares a cost type with it, and F6
    // computes the open rest from it.
    FEnterText = edZelle->text();
    edZelle->selectAll();
    edZelle->show();
    edZelle->setFocus();
    // Disabled while the editor is open: a column resized or moved underneath would leave the
    // editor over the wrong place. zelleSchliessen enables it again.
    lvZeilen->horizontalHeader()->setEnabled(false);
}

void TfmKoreJournalD::ZelleBei(const QPoint& pos)
{
    // A double click beside the open editor must not open a second cell while the first is
    // unwritten.
    if (fEditZeile >= 0)
        return;
    const int zeile = lvZeilen->rowAt(pos.y());
    if (zeile >= 0)
        lvZeilen->setCurrentCell(zeile, lvZeilen->currentColumn() >= 0 ? lvZeilen->currentColumn() : 0);
    // The last column and the space beyond open the one before it, from there onward; with
    // nothing open to type onward, the last cell before it that is.
    int spalte = lvZeilen->columnAt(pos.x());
    if (spalte < 0 || spalte == spAnzahl - 1)
        spalte = spAnzahl - 2;
    if (!zelleVerfuegbar(spalte) && naechsteZelle(spalte, 1) < 0)
        spalte = naechsteZelle(spalte, -1);
    // Row -1 stands for the row made current above, or for the previous one if the click fell
    // below the last row.
    if (spalte >= 0)
        ZelleOeffnen(-1, spalte);
}

void TfmKoreJournalD::ExportInTabelle()
{
    IXLSExportFactory* fabrik = glbXLSExportFactory();
    if (!fabrik) {
        UiServices().MessageDlg(QStringLiteral("\"Export in Tabelle\" ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    // The columns as the list shows them, in their order, with every row's texts.
    QList<int> spalten;
    QHeaderView* kopf = lvZeilen->horizontalHeader();
    // Goes through the visual positions and translates each into its column, so columns the user
    // has moved are exported in the order seen. Hidden ones and those of zero width are left out.
    for (int v = 0; v < kopf->count(); ++v)
        if (const int c = kopf->logicalIndex(v); !lvZeilen->isColumnHidden(c) && kopf->sectionSize(c) > 0)
            spalten << c;
    std::unique_ptr<IXLSExport> tabelle = fabrik->CreateXlsExport();
    for (int c = 0; c < spalten.size(); ++c)
        tabelle->AddCell(1, c + 1, lvZeilen->horizontalHeaderItem(spalten[c])->text(), QString());
    for (int r = 0; r < lvZeilen->rowCount(); ++r)
        for (int c = 0; c < spalten.size(); ++c) {
            const QTableWidgetItem* item = lvZeilen->item(r, spalten[c]);
            const QString text = item ? item->text().trimmed() : QString();
            // Amounts, percentages and quantities go in as numbers.
            const bool zahl = spalten[c] == spBetrag || spalten[c] == spProzent || spalten[c] == spMenge;
            // Table rows and columns count from 1 and row 1 holds the captions, so list row 0
            // lands in row 2. An empty number stays an empty text and does not become 0.
            tabelle->AddCell(r + 2, c + 1, zahl && !text.isEmpty() ? QVariant(Kore::EingabeLesen(text).ToDouble()) : QVariant(text),
                             QString());
        }
    // The target is chosen after the table has been filled, then written and opened from the same
    // path.
    const QString datei = XLSExportZieldatei(ProgExportOrdner, QStringLiteral("Kostenrechnungsbuchung"));
    XLSExportSchreiben(*tabelle, datei);
    OpenDoc(datei);
}

// Sets the three amount parts of a line from a displayed amount; writing the record is left to the
// caller.
void TfmKoreJournalD::betragSetzen(TKoreBewegung& k, Currency angezeigt)
{
    // The movement's own ratio of its parts converts the amount into book and euro parts.
    const Currency gespeichert = angezeigt * fKoreVorzeichen;
    if (fKontoBewegung) {
        const Kore::BetragTeile t = Kore::KontoBetragTeile(*fKontoBewegung);
        k.fBetrag_Fremd = gespeichert;
        // Example: a movement of 100.00 in its currency with a book part of 120.00 turns a line of
        // 25.00 into 30.00 book. As each line is rounded separately, the parts may miss the total
        // by a cent until restDazu settles them.
        k.fBetrag = skaliert(gespeichert, t.buch, t.fremd);
        k.fBetrag_Euro = skaliert(gespeichert, t.euro, t.fremd);
    } else {
        k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = gespeichert;
    }
}

// Gives a line whatever is missing from the total, possibly a negative amount. The line must
// already be stored and listed in fZeilen, since its present amount is subtracted with the others.
// Three lines of 33.33 for a total of 100.00 leave 0.01, and the chosen line becomes 33.34.
void TfmKoreJournalD::restDazu(int32_t id)
{
    // The open rest in all three parts: the movement's cost total less every line's parts.
    TKoreBewegung k;
    if (!lesen(k, id))
        return;
    Kore::BetragTeile soll {};
    if (fKontoBewegung) {
        soll = Kore::KontoBetragTeile(*fKontoBewegung);
        // The movement's parts come in the displayed sign and are turned to the stored one, in
        // which the lines are subtracted below.
        soll = {soll.buch * fKoreVorzeichen, soll.euro * fKoreVorzeichen, soll.fremd * fKoreVorzeichen};
    } else {
        const Currency g = fGesamt * fKoreVorzeichen;
        soll = {g, g, g};
    }
    for (int32_t z : fZeilen) {
        TKoreBewegung b;
        if (lesen(b, z)) {
            soll.buch -= b.fBetrag;
            soll.euro -= b.fBetrag_Euro;
            soll.fremd -= b.fBetrag_Fremd;
        }
    }
    k.fBetrag = Currency(k.fBetrag) + soll.buch;
    k.fBetrag_Euro = Currency(k.fBetrag_Euro) + soll.euro;
    k.fBetrag_Fremd = Currency(k.fBetrag_Fremd) + soll.fremd;
    Kore::InTransaktion([&] { k.GetPB()->Update(); });
}

// After an amount was typed, decides whether the line also takes the remaining rest. A rest of
// zero still leads to restDazu, because the book and euro parts may be a cent off although the
// transaction amounts agree.
void TfmKoreJournalD::restRegel(TKoreBewegung& k, Currency restVorher)
{
    const Currency rest = NochOffen();
    const Currency prozent = fGesamt == Currency() ? Currency() : skaliert(rest, Currency(100), fGesamt);
    // Either limit is enough: of a total of 100,000.00 an open 10.00 is 0.01 percent and is
    // absorbed. If nothing was open before, a small difference stays open, because the user has
    // just created it by changing a complete split.
    if ((restVorher != Currency() && (absolut(rest) <= kRestGrenze || absolut(prozent) <= kRestGrenze)) || rest == Currency())
        restDazu(k.fID);
}

void TfmKoreJournalD::z4Waehlen()
{
    fZ4Auswahl = true;
    // Resets the flag on each way out, including an exception from the browse. Left set, it would
    // switch off the choice for the rest of the form's life.
    const auto zurueck = qScopeGuard([this] { fZ4Auswahl = false; });
    const QString gewaehlt = codeAuswahl<TBaseKoreZusatzfeld4>(
        TFormClass::Of<TfmKoreZusatzfeld4B>(), QRect(edkoreZusatzfeld4->mapToGlobal(QPoint(0, 0)), edkoreZusatzfeld4->size()));
    if (!gewaehlt.isEmpty())
        edkoreZusatzfeld4->setText(gewaehlt);
    // Runs after a cancelled choice too, so the description matches whatever code is now in the
    // edit.
    z4Bezeichnung();
}

void TfmKoreJournalD::z4Bezeichnung()
{
    auto z4 = perCode<TBaseKoreZusatzfeld4>(edkoreZusatzfeld4->text());
    edkoreZusatzfeld4Bez->setText(z4 ? z4->LBezeichnung().trimmed() : QString());
}

// Lets the user pick a code from the table behind a column. The columns handled here, in
// codeBekannt and in codeSpalte have to be the same; a new code column belongs in all three.
QString TfmKoreJournalD::codeWaehlen(int spalte, const QRect& bei)
{
    switch (spalte) {
    case spProfitcenter: return codeAuswahl<TBaseProfitcenter>(TFormClass::Of<TfmProfitcenterB>(), bei);
    case spKostenstelle:
    case spUmlage: return codeAuswahl<TBaseKostenstelle>(TFormClass::Of<TfmKostenstelleB>(), bei);
    case spZ1: return codeAuswahl<TBaseKoreZusatzfeld1>(TFormClass::Of<TfmKoreZusatzfeld1B>(), bei);
    case spZ2: return codeAuswahl<TBaseKoreZusatzfeld2>(TFormClass::Of<TfmKoreZusatzfeld2B>(), bei);
    case spZ3: return codeAuswahl<TBaseKoreZusatzfeld3>(TFormClass::Of<TfmKoreZusatzfeld3B>(), bei);
    case spKostentraeger: return codeAuswahl<TBaseKostentraeger>(TFormClass::Of<TfmKostentraegerB>(), bei);
    case spKostenart: return codeAuswahl<TBaseKostenart>(TFormClass::Of<TfmKostenartB>(), bei);
    default: return QString();
    }
}

// An empty text counts as unknown for a code column, so the caller tests for it first. Columns
// without a table report true and never lead to a browse.
bool TfmKoreJournalD::codeBekannt(int spalte, const QString& text)
{
    switch (spalte) {
    case spProfitcenter: return bool(perCode<TBaseProfitcenter>(text));
    case spKostenstelle:
    case spUmlage: return bool(perCode<TBaseKostenstelle>(text));
    case spZ1: return bool(perCode<TBaseKoreZusatzfeld1>(text));
    case spZ2: return bool(perCode<TBaseKoreZusatzfeld2>(text));
    case spZ3: return bool(perCode<TBaseKoreZusatzfeld3>(text));
    case spKostentraeger: return bool(perCode<TBaseKostentraeger>(text));
    case spKostenart: return bool(perCode<TBaseKostenart>(text));
    default: return true;
    }
}

bool TfmKoreJournalD::codeSpalte(int spalte)
{
    // The kind column is missing on purpose of the rule: it takes V or F and has no table to
    // choose from.
    return spalte == spProfitcenter || spalte == spKostenstelle || spalte == spUmlage || spalte == spZ1 || spalte == spZ2
        || spalte == spZ3 || spalte == spKostentraeger || spalte == spKostenart;
}

// Puts a cell's text into the record without writing it to the database. Unknown codes throw,
// which zelleSchliessen answers by opening the cell again; an empty code clears the link.
void TfmKoreJournalD::zelleSchreiben(TKoreBewegung& k, int spalte, const QString& text)
{
    switch (spalte) {
    case spDatum: {
        TDateTime d = text.trimmed().isEmpty() ? TDateTime() : Kore::DatumLesen(text);
        // The line's date is settled in steps: the typed one, for an empty cell the movement's
        // document date, for one outside the fiscal years the date of the header, and if still
        // empty the start of the open fiscal year.
        if (double(d) == 0 && fKontoBewegung)
            d = fKontoBewegung->LBelegdatum();
        if (double(d) != 0 && !TBuchungsjahr::CreateByDate(d)) {
            UiServices().MessageDlg(QStringLiteral("Datum muss innerhalb eines Buchungsjahres liegen!"), mtInformation, mbOKOnly, 0);
            d = Kore::DatumLesen(edJournalDatum->text());
        }
        if (double(d) == 0)
            d = ersterTagDesJahres();
        k.SDatum(d);
        break;
    }
    case spProfitcenter:
        k.SAnzeigeProfitcenter(mussCode<TBaseProfitcenter>(text, "Profitcenter").get());
        break;
    case spKostenstelle:
        k.SAnzeigeKostenstelle(mussCode<TBaseKostenstelle>(text, "Kostenstelle").get());
        break;
    case spUmlage:
        k.SAnzeigeUmlNachKostenstelle(mussCode<TBaseKostenstelle>(text, "Kostenstelle").get());
        break;
    case spZ1:
        k.SZusatzfeld1(mussCode<TBaseKoreZusatzfeld1>(text, "Zusatzfeld 1").get());
        break;
    case spZ2:
        k.SZusatzfeld2(mussCode<TBaseKoreZusatzfeld2>(text, "Zusatzfeld 2").get());
        break;
    case spZ3:
        k.SZusatzfeld3(mussCode<TBaseKoreZusatzfeld3>(text, "Zusatzfeld 3").get());
        break;
    case spMenge:
        k.fMenge = Kore::EingabeLesen(text) * fKoreVorzeichen;
        break;
    case spKostentraeger:
        k.SKostentraeger(mussCode<TBaseKostentraeger>(text, "Kostenträger").get());
        break;
    case spKostenart: {
        auto koart = mussCode<TBaseKostenart>(text, "Kostenart");
        k.SAnzeigeKostenart(koart.get());
        // The kind follows the cost type only when the code was changed. Passing through the cell
        // with Enter keeps a V or F set by hand.
        if (koart && text.trimmed() != FEnterText.trimmed())
            k.SKoartTyp_Nr(koart->LArt_Nr());
        // A quantity without a unit has no meaning, so it is cleared together with the cost type
        // that allowed it.
        if (!koart || !(koart->fMengeneingabe && koart->fMengeneinheit_ID != 0))
            k.fMenge = 0;
        break;
    }
    case spTyp: {
        const QString t = text.trimmed().toUpper();
        // Other input is ignored and the stored kind remains.
        if (t == QLatin1String("V") || t == QLatin1String("F"))
            k.SKoartTyp_Nr(t == QLatin1String("V") ? kaVariabel : kaFix);
        break;
    }
    case spBetrag:
        betragSetzen(k, Kore::EingabeLesen(text));
        break;
    case spProzent: {
        const Currency p = Kore::EingabeLesen(text);
        // An empty or zero percentage leaves the amount as it is.
        if (p != Currency()) {
            // The percentage keeps its four decimals; the amount is rounded to the cent.
            const __int128 n = __int128(fGesamt.Raw()) * p.Raw();
            const __int128 d = __int128(Currency::Scale) * 100 * 100;
            const __int128 an = n < 0 ? -n : n;
            // Example: 12.5 percent of 200.00 is 2,000,000 × 125,000 / 100,000,000 = 2500 cents,
            // so 25.00. The absolute value is rounded and the sign restored, as in skaliert.
            __int128 cent = (an + d / 2) / d;
            betragSetzen(k, Currency::FromRaw(int64_t((n < 0 ? -cent : cent) * 100)));
        }
        break;
    }
    default:
        break;
    }
}

// Ends the open cell: cancels or writes it, then moves on according to ende, the key that closed
// it. If writing fails, the cell opens again with the typed text and the exception goes on to the
// caller.
void TfmKoreJournalD::zelleSchliessen(int ende)
{
    const int zeile = fEditZeile, spalte = fEditSpalte;
    if (zeile < 0)
        return;
    QString text = edZelle->text();
    // Taken before the editor is hidden, as the place where a code browse may pop up.
    const QRect zelle(edZelle->mapToGlobal(QPoint(0, 0)), edZelle->size());
    edZelle->hide();
    lvZeilen->horizontalHeader()->setEnabled(true);
    // Cleared before any further work, so the methods called below see no open cell and may open
    // the next one themselves.
    fEditZeile = fEditSpalte = -1;
    const int32_t id = fZeilen[size_t(zeile)];
    if (ende == enAbbruch) {
        // A cancelled first edit of a new row takes the row back.
        if (NeueKoreZeile) {
            NeueKoreZeile = false;
            TKoreBewegung k;
            if (lesen(k, id))
                Kore::InTransaktion([&] { k.GetPB()->Remove(); });
            zeilenLesen();
            summenZeigen();
        }
        zurListe();
        return;
    }
    Currency betragNeu;
    try {
        TKoreBewegung k;
        if (!lesen(k, id))
            throw Exception(QStringLiteral("Kostenrechnungsbewegung nicht gefunden."));
        // The open rest has to be measured before the new amount is written; restRegel
        // distinguishes a split that was complete from one that was not.
        const Currency restVorher = NochOffen();
        // A code that names no record is chosen from its table's browse; cancelled, it is refused.
        if (codeSpalte(spalte) && !text.trimmed().isEmpty() && !codeBekannt(spalte, text))
            if (const QString gewaehlt = codeWaehlen(spalte, zelle); !gewaehlt.isEmpty())
                text = gewaehlt;
        zelleSchreiben(k, spalte, text);
        Kore::InTransaktion([&] { k.GetPB()->Update(); });
        if (spalte == spBetrag || spalte == spProzent) {
            zeilenLesen();
            // For a movement with a transaction total of zero the percentage of any rest is zero.
            // restRegel would then count the rest as small and take back the amount just typed, so
            // it is not asked in that case.
            if (spalte == spProzent || !(fKontoBewegung && Kore::KontoBetragTeile(*fKontoBewegung).fremd == Currency()))
                restRegel(k, restVorher);
            // restDazu writes the line through a record of its own, so this one is read again
            // before its amount is used.
            lesen(k, id);
            betragNeu = k.LBetrag_Primaer();
        }
    } catch (...) {
        zeilenLesen();
        summenZeigen();
        ZelleOeffnen(zeile, spalte);
        // ZelleOeffnen has put the stored text into the editor; the user's input is restored so
        // that it can be corrected.
        edZelle->setText(text);
        throw;
    }
    zeilenLesen();
    summenZeigen();
    // Once it has an amount, the line no longer counts as new, and a later Escape leaves it in
    // place instead of removing it.
    if (spalte == spBetrag && betragNeu != Currency())
        NeueKoreZeile = false;

    const int letzte = lvZeilen->rowCount() - 1;
    switch (ende) {
    case enBestaetigt:
    case enWeiter: {
        // Enter skips the kind, which came with the cost type, and goes to the amount; Tab takes
        // the ordinary way and stops at the kind.
        if (spalte == spKostenart && ende == enBestaetigt) {
            // A confirmed cost type brings its kind along.
            ZelleOeffnen(zeile, spBetrag);
            return;
        }
        // A cost type with a quantity unit asks for the quantity after the amount.
        if ((spalte == spBetrag || spalte == spProzent) && (betragNeu != Currency() || spalte == spProzent) && mitMenge(id)) {
            ZelleOeffnen(zeile, spMenge);
            return;
        }
        // Tab leads from the amount to the percentage, while Enter regards the line as finished
        // and goes to the next one.
        if (spalte == spBetrag && ende == enWeiter) {
            ZelleOeffnen(zeile, spProzent);
            return;
        }
        if (spalte == spBetrag || spalte == spProzent || spalte == spMenge || naechsteZelle(spalte, 1) < 0) {
            weiterNachZeile(zeile);
            return;
        }
        ZelleOeffnen(zeile, naechsteZelle(spalte, 1));
        return;
    }
    case enZurueck:
        // From the first editable cell the way back leads to the amount of the row above, and from
        // the first row to the list.
        if (naechsteZelle(spalte, -1) >= 0)
            ZelleOeffnen(zeile, naechsteZelle(spalte, -1));
        else if (zeile > 0)
            ZelleOeffnen(zeile - 1, spBetrag);
        else
            zurListe();
        return;
    case enHoch:
        NeueKoreZeile = false;
        // In the first row the cell simply opens again in the same place.
        ZelleOeffnen(std::max(0, zeile - 1), spalte);
        return;
    case enRunter:
        // Down on a line just added does not add another one; it returns to the list. On an older
        // last row it starts a new line.
        if (NeueKoreZeile && zeile == letzte) {
            zurListe();
        } else if (zeile < letzte) {
            NeueKoreZeile = false;
            ZelleOeffnen(zeile + 1, spalte);
        } else {
            NeueZeile();
        }
        return;
    case enBeendet:
        NeueKoreZeile = false;
        zurListe();
        return;
    default:
        zurListe();
    }
}

// Continues after the last cell of a row: with the next row if there is one, with the list if the
// split is complete, otherwise with a new line for the open rest.
void TfmKoreJournalD::weiterNachZeile(int zeile)
{
    if (zeile < lvZeilen->rowCount() - 1) {
        NeueKoreZeile = false;
        ZelleOeffnen(zeile + 1, spProfitcenter);
    } else if (NochOffen() == Currency()) {
        zurListe();
    } else {
        NeueZeile();
    }
}

// Gives the focus back to the list and makes sure a row is current, since the list's keys act on
// the current row.
void TfmKoreJournalD::zurListe()
{
    if (lvZeilen->currentRow() < 0 && lvZeilen->rowCount() > 0)
        lvZeilen->setCurrentCell(lvZeilen->rowCount() - 1, spProfitcenter);
    lvZeilen->setFocus();
}

// Inserts a line that already carries the open rest, then opens its first cell: with a total of
// 100.00 and 60.00 assigned it starts at 40.00. It is stored at once, and NeueKoreZeile lets
// Escape remove it again.
void TfmKoreJournalD::NeueZeile()
{
    // The entry is written first, in its own transaction.
    kopfAnlegen();
    // Still 0 if kopfAnlegen was not entitled to write a header; a line without an entry must not
    // arise.
    if (fJournalID == 0)
        return;
    TKoreBewegung k;
    k.Init();
    TBaseJournalHeader jh;
    jh.SetKeyID(fJournalID);
    jh.GetPB()->Get(5);
    k.SJournal_Header(&jh);
    k.fKontoBew_ID = fKontoBewegung ? int32_t(fKontoBewegung->fID) : 0;
    k.SDatum(double(jh.LBelegdatum()) != 0 ? jh.LBelegdatum() : ersterTagDesJahres());
    k.SWaehrung_Auto_Nr(aeNicht);
    k.SBuchungsart_Nr(fKontoBewegung ? kbBuchhaltung : kbHaendisch);
    k.fVon_Buchung = false;
    k.fVormerkbuchung = fKontoBewegung && fKontoBewegung->fVormerk_Konto_ID != 0;
    // Cost type and kind of the last row that has one; currency of the rows.
    for (auto it = fZeilen.rbegin(); it != fZeilen.rend(); ++it) {
        TKoreBewegung b;
        if (lesen(b, *it)) {
            if (k.fWaehrung_1_ID == 0)
                k.fWaehrung_1_ID = b.fWaehrung_1_ID;
            if (b.fKostenart_ID != 0) {
                k.SAnzeigeKostenart(b.LAnzeigeKostenart());
                k.SKoartTyp_Nr(b.LKoartTyp_Nr());
                break;
            }
        }
    }
    Kore::InTransaktion([&] {
        k.GetPB()->Insert();
        // The id must be in the list before restDazu runs, which subtracts just the lines listed
        // there.
        fZeilen.push_back(k.fID);
    });
    restDazu(k.fID);
    zeilenLesen();
    summenZeigen();
    // Set before the cell opens, so that a cancelled first edit finds it.
    NeueKoreZeile = true;
    ZelleOeffnen(lvZeilen->rowCount() - 1, spProfitcenter);
}

// Removes the current line. A small rest left by it goes to the row that is then current; a larger
// one stays open for the user to assign.
void TfmKoreJournalD::ZeileLoeschen()
{
    const int zeile = lvZeilen->currentRow();
    if (zeile < 0 || zeile >= int(fZeilen.size()))
        return;
    TKoreBewegung k;
    if (lesen(k, fZeilen[size_t(zeile)]))
        Kore::InTransaktion([&] { k.GetPB()->Remove(); });
    zeilenLesen();
    if (lvZeilen->currentRow() < 0 && lvZeilen->rowCount() > 0)
        lvZeilen->setCurrentCell(lvZeilen->rowCount() - 1, spProfitcenter);
    // Taken after the list was rebuilt, because the index now stands for a different record than
    // before.
    const int neu = lvZeilen->currentRow();
    const Currency rest = NochOffen();
    const Currency prozent = fGesamt == Currency() ? Currency() : skaliert(rest, Currency(100), fGesamt);
    if (neu >= 0 && (absolut(rest) <= kRestGrenze || absolut(prozent) <= kRestGrenze))
        restDazu(fZeilen[size_t(neu)]);
    zeilenLesen();
    summenZeigen();
}

void TfmKoreJournalD::ZeileAufteilen()
{
    const int zeile = lvZeilen->currentRow();
    if (zeile < 0 || zeile >= int(fZeilen.size()))
        return;
    std::unique_ptr<TfmKoreZeileAufteilen> f(TFormBase::CreateForm<TfmKoreZeileAufteilen>());
    f->Laden(fZeilen[size_t(zeile)], fKoreVorzeichen);
    f->ShowModal();
    // Read again whatever the dialog returned, as it works on the stored lines and not on this
    // list.
    zeilenLesen();
    summenZeigen();
}

void TfmKoreJournalD::RestAufteilen()
{
    if (fZeilen.empty())
        return;
    // Taken once before the loop. The loop rewrites the lines, and a sum read again in between
    // would mix old and new amounts.
    const Currency summe = zeilenSumme();
    Kore::InTransaktion([&] {
        for (int32_t id : fZeilen) {
            TKoreBewegung k;
            if (!lesen(k, id))
                continue;
            // Line and sum are both in the stored sign, which cancels in the quotient, so the
            // result has the sign of fGesamt, as betragSetzen expects. A single line standing at
            // zero receives the whole total.
            const Currency neu = summe == Currency() ? fGesamt : skaliert(fGesamt, k.LBetrag_Primaer(), summe);
            betragSetzen(k, summe == Currency() ? neu : neu * fKoreVorzeichen * fKoreVorzeichen);
            k.GetPB()->Update();
        }
        // Rounding line by line can leave cents open in any of the three parts; the last line
        // takes them.
        restDazu(fZeilen.back());
    });
    zeilenLesen();
    summenZeigen();
}

void TfmKoreJournalD::zuruecksetzen()
{
    if (!fKontoBewegung)
        return;
    // A kept correction no longer applies once the split goes back to the account's own
    // distribution. The call below accordingly passes no list.
    FKoreKorrListe = nullptr;
    Kore::InTransaktion([&] { Kore::RemoteKoreBuchung3Formular(*this, *fKontoBewegung, Kore::TErsatz(), true); });
}

// Checks the stored lines and throws at the first defect, in most cases after making the line
// concerned current. It changes no data; speichern calls it after the header and before the source
// is written.
void TfmKoreJournalD::DatenPruefen()
{
    bool eine = false;
    for (size_t i = 0; i < fZeilen.size(); ++i) {
        TKoreBewegung k;
        if (!lesen(k, fZeilen[i]))
            continue;
        eine = true;
        auto zeigen = [&] { lvZeilen->setCurrentCell(int(i), spProfitcenter); };
        if (double(k.LDatum()) == 0) {
            zeigen();
            throw Exception(QStringLiteral("Datum darf nicht leer sein!"));
        }
        // Checked for each line by itself, since a line's date may differ from that of the header.
        Kore::PeriodePruefen(k.LDatum());
        const bool kst = k.LAnzeigeKostenstelle() != nullptr, ktr = k.fKostentraeger_ID != 0;
        // An account of both kinds needs both on every line.
        if ((fModus == kkKstUndKtr && !(kst && ktr)) || (!kst && !ktr)) {
            zeigen();
            throw Exception(QStringLiteral("Kostenstelle bzw. Kostenträger fehlt!"));
        }
        if (k.fKostenart_ID == 0) {
            zeigen();
            throw Exception(QStringLiteral("Kostenart fehlt!"));
        }
        if (fModus == kkKostentraeger && kst) {
            zeigen();
            throw Exception(QStringLiteral("Dieses Sachkonto darf nur mit Kostentraeger bebucht werden!"));
        }
        if (fModus == kkKostenstellen && !kst)
            throw Exception(QStringLiteral("Dieses Sachkonto muß mit Kostenstelle bebucht werden!"));
        if (k.fProfitcenter_ID == 0)
            throw Exception(QStringLiteral("Profitcenter darf nicht leer sein!"));
        if (k.LAnzeigeUmlNachKostenstelle() && !kst)
            throw Exception(QStringLiteral("Umlage-Kostenstelle ohne Kostenstelle kann nicht gebucht werden!"));
    }
    if (!eine)
        throw Exception(QStringLiteral("Es muss mindestens eine Korezeile gebucht werden!"));
    // Exact equality is required. The tolerance of kRestGrenze only governs when a line absorbs a
    // rest, so even one open cent stops the saving here.
    if (NochOffen() != Currency())
        throw Exception(QStringLiteral("Der Gesamtbetrag stimmt nicht mit der Summe der Korezeilen überein"));
}

// Saves in the order that lets each step rely on the one before: extra fields into their row, then
// the header, then the check, and last the source computed from checked lines. If the check
// throws, the first two are already stored.
void TfmKoreJournalD::speichern(bool bestaetigt)
{
    zusatzfelderZurueckschreiben();
    kopfSchreiben();
    DatenPruefen();
    // The currency of the lines is put right with the source in one write, only when confirmed.
    Kore::InTransaktion([&] {
        if (bestaetigt)
            waehrungAngleichen();
        // Comes after the currency adjustment because it copies currency and amounts from the
        // lines. Its own transaction call runs inside this one.
        vonSchreiben();
    });
}

void TfmKoreJournalD::DoOk()
{
    // The open cell is written first. If that throws, the form stays open with the cell reopened.
    if (fEditZeile >= 0)
        zelleSchliessen(enBeendet);
    // Nothing written yet: a re-allocation needs its lines, anything else just closes.
    if (fJournalID == 0) {
        if (cbUmbuchen->isChecked())
            throw Exception(QStringLiteral("Es muss mindestens eine Buchungszeile eingegeben werden!"));
        SetModalResult(mrOk);
        return;
    }
    speichern(true);
    // Set only after a successful save; FormCloseQuery then neither saves a second time nor treats
    // the closing as a cancellation.
    okClicked = true;
    SetModalResult(mrOk);
}

// Saves as far as possible without disturbing the caller: an incomplete split is no error at this
// point. Errors of another type than Exception still pass through.
void TfmKoreJournalD::VorabSpeichern()
{
    if (fJournalID == 0)
        return;
    try {
        speichern(true);
    } catch (const Exception&) {
        // What the split still lacks is the user's to complete in the form.
    }
}

void TfmKoreJournalD::DoCancel()
{
    // Escape goes back one step at a time: with an open cell it gives up only that cell, and the
    // next one closes the form, where FormCloseQuery has its say.
    if (fEditZeile >= 0) {
        zelleSchliessen(enAbbruch);
        return;
    }
    SetModalResult(mrCancel);
}

// Removes lines and source in one transaction, so a failure leaves no half of a re-allocation
// behind. The header stays; for a free entry FormCloseQuery removes it afterwards.
void TfmKoreJournalD::allesLoeschen()
{
    Kore::InTransaktion([&] {
        for (int32_t id : fZeilen) {
            TKoreBewegung k;
            if (lesen(k, id))
                k.GetPB()->Remove();
        }
        // The source of a re-allocation goes with its lines.
        TKoreBewegung von;
        if (fVonID != 0 && lesen(von, fVonID))
            von.GetPB()->Remove();
        fVonID = 0;
    });
    zeilenLesen();
}

// Decides whether the form may close. Without OK it tries to save first; what remains as fehler is
// then handled by situation: run from another booking, the split of an account movement, or a free
// entry. Answering no to a deletion keeps the form open.
void TfmKoreJournalD::FormCloseQuery(bool& canClose)
{
    canClose = true;
    // Nothing is left to save: the entry was dealt with, deleted or refused before, or it was
    // never written.
    if (GoingDown || fJournalID == 0)
        return;
    // A new free entry left without a line goes again.
    if (!fKontoBewegung && fNewJournal && fZeilen.empty()) {
        TJournalHeader jh;
        if (lesen(jh, fJournalID))
            Kore::InTransaktion([&] { jh.GetPB()->Remove(); });
        GoingDown = true;
        return;
    }
    QString fehler;
    try {
        // Closed without OK, the entry is saved as by OK: its header, and the source that
        // balances the lines edited since.
        if (!okClicked)
            speichern(false);
        // Opened from the browse, a successful save is enough to close. Elsewhere, leaving without
        // OK counts as a cancellation even if the save succeeded, and goes on to the questions
        // below.
        if (!okClicked && !fVonBrowse)
            fehler = QStringLiteral("Abbruch!");
    } catch (const Exception& e) {
        fehler = e.Message();
    }
    if (fehler.isEmpty())
        return;
    if (RemoteStatus != 0) {
        if (UiServices().MessageDlg(fehler + u'\n' + QStringLiteral("Gesamte Kore-Buchung löschen und Fibu-Buchung abbrechen?"),
                                    mtConfirmation, mbYesNo, 0) == mrYes) {
            allesLoeschen();
            GoingDown = true;
            // Tells the calling booking that the user has chosen to abandon it together with its
            // cost split.
            RemoteStatus = 2;
            return;
        }
        canClose = false;
        return;
    }
    if (fKontoBewegung) {
        // An interactive split of a G/L movement stays open until it is complete.
        UiServices().MessageDlg(fehler, mtError, mbOKOnly, 0);
        canClose = false;
        return;
    }
    if (UiServices().MessageDlg(fehler + u'\n' + QStringLiteral("Gesamte Kore-Buchung löschen?"), mtConfirmation, mbYesNo, 0) == mrYes) {
        allesLoeschen();
        // A free entry without lines is removed with them.
        TJournalHeader jh;
        if (lesen(jh, fJournalID))
            Kore::InTransaktion([&] { jh.GetPB()->Remove(); });
        GoingDown = true;
        return;
    }
    canClose = false;
}

bool TfmKoreJournalD::eventFilter(QObject* watched, QEvent* event)
{
    // Errors are shown here and not passed on, because Qt does not support exceptions leaving an
    // event handler. Returning true keeps the table from handling the double click as well.
    if (watched == lvZeilen->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        try {
            ZelleBei(pos);
        } catch (const Exception& e) {
            UiServices().MessageDlg(e.Message(), mtError, mbOKOnly, 0);
        }
        return true;
    }
    // The cell editor takes Escape, Enter and F6 itself before the form's shortcuts see them.
    if (watched == edZelle && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 || key == Qt::Key_F6) {
            // Accepting a ShortcutOverride makes Qt deliver the key to the editor as an ordinary
            // key press. Otherwise Escape, for instance, would trigger the form's miCancel action.
            event->accept();
            return true;
        }
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

// The keys of the line list and its cell editor come before the form's Enter-as-Tab.
bool TfmKoreJournalD::FormShortCut(QKeyEvent* ke)
{
    QWidget* watched = focusWidget();
    // F4 offers the table of field 4 in the edit as well, without waiting for an unknown code to
    // be typed.
    if (watched == edkoreZusatzfeld4 && ke->key() == Qt::Key_F4 && ke->modifiers() == Qt::NoModifier) {
        z4Waehlen();
        return true;
    }
    if (watched != edZelle && watched != lvZeilen)
        return TFormBaseDetail::FormShortCut(ke);
    const int key = ke->key();
    // Other modifiers are masked out, so Enter on the numeric keypad, which Qt marks with a keypad
    // modifier, counts as unmodified.
    const auto mods = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Runs a command and shows its error as a message. It returns true in either case: the key has
    // been used and must not reach the form as well.
    auto sicher = [&](auto f) {
        try {
            f();
        } catch (const Exception& e) {
            UiServices().MessageDlg(e.Message(), mtError, mbOKOnly, 0);
        }
        return true;
    };
    if (watched == edZelle) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return sicher([&] { zelleSchliessen(enBestaetigt); });
        case Qt::Key_Tab: return sicher([&] { zelleSchliessen(enWeiter); });
        case Qt::Key_Backtab: return sicher([&] { zelleSchliessen(enZurueck); });
        case Qt::Key_Up: return sicher([&] { zelleSchliessen(enHoch); });
        case Qt::Key_Down: return sicher([&] { zelleSchliessen(enRunter); });
        case Qt::Key_Escape: return sicher([&] { zelleSchliessen(enAbbruch); });
        case Qt::Key_F4:
            // A code cell's table to choose from.
            if (codeSpalte(fEditSpalte))
                return sicher([&] {
                    const QString gewaehlt = codeWaehlen(fEditSpalte, QRect(edZelle->mapToGlobal(QPoint(0, 0)), edZelle->size()));
                    if (!gewaehlt.isEmpty())
                        edZelle->setText(gewaehlt);
                });
            return true;
        case Qt::Key_F6:
            // The open rest into the amount cell.
            if (fEditSpalte == spBetrag) {
                const Currency alt = Kore::EingabeLesen(FEnterText);
                // The amount at opening is still part of the stored sum, so it is added to the
                // open rest. With a total of 100.00 and lines of 60.00 and 10.00, F6 in the second
                // gives 10.00 + 30.00 = 40.00. Text typed in the meantime is not considered.
                edZelle->setText(betragText(alt + NochOffen()));
            }
            return true;
        default: return TFormBaseDetail::FormShortCut(ke);
        }
    }
    if (watched == lvZeilen) {
        if (mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter))
            return sicher([&] { ZelleOeffnen(-1, spProfitcenter); });
        if (mods == Qt::NoModifier && key == Qt::Key_Insert)
            return sicher([&] { NeueZeile(); });
        if (mods == Qt::NoModifier && key == Qt::Key_Delete)
            return sicher([&] { ZeileLoeschen(); });
        if (mods == Qt::ControlModifier && key == Qt::Key_X)
            return sicher([&] { ZeileAufteilen(); });
        if (mods == (Qt::ControlModifier | Qt::AltModifier) && key == Qt::Key_T)
            return sicher([&] { ExportInTabelle(); });
        if (mods == Qt::ControlModifier) {
            // These pairs repeat the keys shown in the row menu and have to be kept in step with
            // them. A key whose column is not available falls through to the base class.
            static const std::pair<int, int> zellen[] = {{Qt::Key_D, spDatum}, {Qt::Key_C, spProfitcenter}, {Qt::Key_S, spKostenstelle},
                                                         {Qt::Key_T, spKostentraeger}, {Qt::Key_A, spKostenart}, {Qt::Key_B, spBetrag},
                                                         {Qt::Key_Y, spTyp}, {Qt::Key_P, spProzent}, {Qt::Key_U, spUmlage},
                                                         {Qt::Key_1, spZ1}, {Qt::Key_2, spZ2}, {Qt::Key_3, spZ3}, {Qt::Key_M, spMenge}};
            for (const auto& [taste, spalte] : zellen)
                if (key == taste && zelleVerfuegbar(spalte))
                    return sicher([&] { ZelleOeffnen(-1, spalte); });
        }
    }
    return TFormBaseDetail::FormShortCut(ke);
}

