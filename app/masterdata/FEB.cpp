/*
 * Maintains the opening balances of general-ledger accounts per posting year, with a row in the
 * home currency and further rows for foreign currencies. In TfmEBD, zeilenLaden reads the rows
 * into fSaldoListe, home row first, the edit fields write into these records in memory, and
 * speichern stores them and runs EBUpdate on them. Reloading replaces the list, so SetBuchungsjahr
 * and nbAddWehClick save first. TfmEBB lists the balance-sheet accounts and can switch the
 * calculation mode for a whole year. That switch is queued as an after-transaction job, whose
 * handler EBInstallieren must have registered.
 */
#include "app/masterdata/FEB.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/AfterTransaction.h"
#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {


// The account row of a GL account; none when it has none.
std::unique_ptr<TKonto> ebKonto(int32_t sachkontoID)
{
    auto k = std::make_unique<TKonto>();
    k->SetKeyRSachkonto(sachkontoID);
    k->GetPB()->SetStatusFilter({4, 9});
    k->GetPB()->Get(5);
    // The account ID is compared as well as the status, so a record of another account is not
    // taken for a hit. The explicit move is needed because a conditional expression does not move
    // a local variable by itself.
    return k->GetPB()->status() == 0 && k->fSachkonto_ID == sachkontoID ? std::move(k) : nullptr;
}

// Walks the key from currency 0 upwards while account and year still match, and returns only the
// IDs. The walk is finished before a caller starts writing, so EBUpdate inside the caller's loop
// cannot disturb its position. No rows give an empty list.
std::vector<int32_t> ebSaldoIDs(int32_t kontoID, int32_t bjID)
{
    std::vector<int32_t> ids;
    TBaseSaldoJahr r;
    r.SetKeyNach_Konto(kontoID, bjID, 0);
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fKonto_ID == kontoID && r.fBuchungsjahr_ID == bjID; r.GetPB()->Next())
        ids.push_back(int32_t(r.fID));
    return ids;
}

// Reads one balance row into a record of its own, which the caller owns and may keep in
// fSaldoListe. Null when the row cannot be read, which callers have to check.
std::unique_ptr<TSaldoJahr> ebSaldo(int32_t id)
{
    auto s = std::make_unique<TSaldoJahr>();
    s->SetKeyID(id);
    s->GetPB()->SetStatusFilter({4});
    s->GetPB()->Get(5);
    return s->GetPB()->status() == 0 ? std::move(s) : nullptr;
}

// Returns a copy of the currency, or nothing when no client is open or the client has no such
// currency. Callers must test the result before using it.
std::optional<TWaehrungDaten> ebPrimaer() { return mandantInland && mandantInland->Waehrung_Primaer() ? std::optional(*mandantInland->Waehrung_Primaer()) : std::nullopt; }
std::optional<TWaehrungDaten> ebSekundaer() { return mandantInland && mandantInland->Waehrung_Sekundaer() ? std::optional(*mandantInland->Waehrung_Sekundaer()) : std::nullopt; }

QString ebWaehrungName(int32_t id)
{
    const auto w = TMandantInlandDatenbank::Waehrung(id);
    return w ? w->Bezeichnung : QString();
}

// The GL account with this number; none when unknown.
std::unique_ptr<TSachkonto> ebSachkontoNr(const QString& nr)
{
    auto s = std::make_unique<TSachkonto>();
    // The typed number is trimmed and put in upper case before the lookup: " ab1 " is searched as
    // "AB1".
    s->SetKeyKontonummer(nr.trimmed().toUpper());
    s->GetPB()->SetStatusFilter({4});
    s->GetPB()->Get(5);
    return s->GetPB()->status() == 0 ? std::move(s) : nullptr;
}

std::unique_ptr<TSachkonto> ebSachkontoID(int32_t id)
{
    // An ID of 0 stands for "no account" in this code, so it is answered without a lookup.
    if (id == 0)
        return nullptr;
    auto s = std::make_unique<TSachkonto>();
    s->SetKeyID(id);
    s->GetPB()->SetStatusFilter({4});
    s->GetPB()->Get(5);
    return s->GetPB()->status() == 0 ? std::move(s) : nullptr;
}

int32_t ebLetztesJahr() { return BJRegeln::LetztesJahrID(); }

} // namespace

// The three heading fields are bound to the account record and read-only. The amount fields have
// no data source: zeilenAnzeigen fills them and edEBChange takes their values over.
TfmEBD::TfmEBD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmEBD"));
    setWindowTitle(QStringLiteral("EB"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSachkonto::StaticClass());
    auto* vl = new QVBoxLayout(pnClient);
    auto* kopf = new QGridLayout;
    vl->addLayout(kopf);
    auto anzeige = [&](const char* field, const char* name, const QString& caption, int laenge, int zeile) {
        auto* e = new TMkEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        e->Data()->SetDataSource(dsDataSource);
        e->Data()->SetFieldName(QString::fromLatin1(field));
        e->setReadOnly(true);
        auto* l = new QLabel(caption, pnClient);
        l->setBuddy(e);
        kopf->addWidget(l, zeile, 0);
        kopf->addWidget(e, zeile, 1);
        return e;
    };
    edKtonr = anzeige("Ktonr", "edKtonr", QStringLiteral("Konto&nummer:"), 12, 0);
    edBezeichnung = anzeige("Bezeichnung", "edBezeichnung", QStringLiteral("Bezeichnung:"), 50, 1);
    edMatchcode = anzeige("Matchcode", "edMatchcode", QStringLiteral("Matchcode:"), 20, 2);
    edBuchungsjahr = new QComboBox(pnClient);
    edBuchungsjahr->setObjectName(QStringLiteral("edBuchungsjahr"));
    auto* lbj = new QLabel(QStringLiteral("&Buchungsjahr:"), pnClient);
    lbj->setBuddy(edBuchungsjahr);
    kopf->addWidget(lbj, 3, 0);
    kopf->addWidget(edBuchungsjahr, 3, 1);
    {
        TBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({9});
        // Each entry carries the ID of its year, which SetBuchungsjahr uses to find the entry
        // again.
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            edBuchungsjahr->addItem(bj.LBuchungsjahrVonBis(), bj.fID);
    }
    // activated comes only from a choice by the user, so the setCurrentIndex in SetBuchungsjahr
    // does not lead back into it.
    connect(edBuchungsjahr, &QComboBox::activated, this, [this](int i) {
        TApplication::Instance().Guard(this, [this, i] { SetBuchungsjahr(edBuchungsjahr->itemData(i).toInt()); });
    });

    auto* raster = new QGridLayout;
    vl->addLayout(raster);
    lbATS = new QLabel(pnClient);
    lbATS->setObjectName(QStringLiteral("lbATS"));
    lbEUR = new QLabel(QStringLiteral("Eur:"), pnClient);
    lbEUR->setObjectName(QStringLiteral("lbEUR"));
    raster->addWidget(lbATS, 0, 0);
    raster->addWidget(lbEUR, 0, 1);
    auto betrag = [&](const QString& name, int tag) {
        auto* e = new TNumericEdit(pnClient);
        e->setObjectName(name);
        e->SetSigned(true);
        e->SetPunctuated(true);
        e->setMaxLength(16);
        e->setProperty("Tag", tag);
        return e;
    };
    // Rows count from 1, and row i shows fSaldoListe[i - 1]. Row 1 is the home currency and has no
    // foreign field, so edFremd[1] and lbWEH[1] are not created and every loop over them has to
    // start at 2.
    for (int i = 1; i <= 9; ++i) {
        edATS[i] = betrag(QStringLiteral("edATS_%1").arg(i), 1);
        edEUR[i] = betrag(QStringLiteral("edEUR_%1").arg(i), 2);
        raster->addWidget(edATS[i], i, 0);
        raster->addWidget(edEUR[i], i, 1);
        // spalte is a structured binding, which could not be captured directly before C++20; the
        // lambda therefore takes a copy of it.
        for (auto [e, spalte] : {std::pair {edATS[i], 1}, std::pair {edEUR[i], 2}})
            ConnectGuarded(e, &QLineEdit::editingFinished, [this, i, spalte = spalte] { edEBChange(i, spalte); });
        if (i >= 2) {
            edFremd[i] = betrag(QStringLiteral("edFremd_%1").arg(i), 3);
            lbWEH[i] = new QLabel(pnClient);
            lbWEH[i]->setObjectName(QStringLiteral("lbWEH_%1").arg(i));
            raster->addWidget(edFremd[i], i, 2);
            raster->addWidget(lbWEH[i], i, 3);
            ConnectGuarded(edFremd[i], &QLineEdit::editingFinished, [this, i] { edEBChange(i, 3); });
        }
    }
    edATS_Summe = betrag(QStringLiteral("edATS_Summe"), 0);
    edEUR_Summe = betrag(QStringLiteral("edEUR_Summe"), 0);
    edATS_Summe->setReadOnly(true);
    edEUR_Summe->setReadOnly(true);
    raster->addWidget(edATS_Summe, 10, 0);
    raster->addWidget(edEUR_Summe, 10, 1);

    rbEBAutomatisch = new QRadioButton(QStringLiteral("EB automatisch berechnen"), pnClient);
    rbEBAutomatisch->setObjectName(QStringLiteral("rbEBAutomatisch"));
    rbEBHaendisch = new QRadioButton(QStringLiteral("EB händisch eingeben"), pnClient);
    rbEBHaendisch->setObjectName(QStringLiteral("rbEBHaendisch"));
    vl->addWidget(rbEBAutomatisch);
    vl->addWidget(rbEBHaendisch);
    // clicked is not emitted by setChecked, so zeilenAnzeigen can set the buttons without starting
    // a change of mode.
    for (QRadioButton* r : {rbEBAutomatisch, rbEBHaendisch})
        ConnectGuarded(r, &QRadioButton::clicked, [this] { rbAutoClick(); });

    auto* weh = new QHBoxLayout;
    vl->addLayout(weh);
    weh->addWidget(new QLabel(QStringLiteral("Fremdwährung hinzufügen:"), pnClient));
    edEBWEh = new TMkEdit(pnClient);
    edEBWEh->setObjectName(QStringLiteral("edEBWEh"));
    edEBWEHBez = new QLabel(pnClient);
    edEBWEHBez->setObjectName(QStringLiteral("edEBWEHBez"));
    nbAddWeh = new QPushButton(QStringLiteral("Hinzufügen"), pnClient);
    nbAddWeh->setObjectName(QStringLiteral("nbAddWeh"));
    weh->addWidget(edEBWEh);
    weh->addWidget(edEBWEHBez);
    weh->addWidget(nbAddWeh);
    ConnectGuarded(nbAddWeh, &QPushButton::clicked, [this] { nbAddWehClick(); });

    auto* vortrag = new QHBoxLayout;
    vl->addLayout(vortrag);
    vortrag->addWidget(new QLabel(QStringLiteral("EB im nächsten Jahr auf folgendes\nKonto vortragen:"), pnClient));
    edSachEB = new TMkEdit(pnClient);
    edSachEB->setObjectName(QStringLiteral("edSachEB"));
    edSachEB->setMaxLength(12);
    lbSachEB = new QLabel(pnClient);
    lbSachEB->setObjectName(QStringLiteral("lbSachEB"));
    vortrag->addWidget(edSachEB);
    vortrag->addWidget(lbSachEB);
    ConnectGuarded(edSachEB, &QLineEdit::editingFinished, [this] { edSachEBExit(); });
    StammAuswahlTaste(edSachEB, [this] { edSachEBSelect(); });

    // The dialog only closes: the account record itself is never written here.
    nbOk->setText(QStringLiteral("Schließen"));
    nbCancel->hide();
    nbDelete->hide();
}

TfmEBD::~TfmEBD() = default;

TSachkonto* TfmEBD::Sachkonto() const { return static_cast<TSachkonto*>(dsDataSource->GetDataRec()); }

// Looks the account row up afresh at each call. The result is the ID of that row, not of the GL
// account, and balance rows are keyed by it; 0 when there is none.
int32_t TfmEBD::kontoID() const
{
    const auto k = ebKonto(Sachkonto()->fID);
    return k ? k->fID : 0;
}

// False as well when the GL account has no account row.
bool TfmEBD::haendischErlaubt() const
{
    const auto k = ebKonto(Sachkonto()->fID);
    return k && k->LEBHaendisch_Erlaubt();
}

// The base class loads the account first, because everything below reads it through Sachkonto().
void TfmEBD::Load()
{
    TFormCustomDetail::Load();
    // The primary column only when the client keeps two different home currencies.
    const auto p = ebPrimaer(), s = ebSekundaer();
    lbATS->setText(p ? p->Bezeichnung + u':' : QString());
    if (s)
        lbEUR->setText(s->Bezeichnung + u':');
    const bool zwei = p && s && p->ID != s->ID;
    lbATS->setVisible(zwei);
    edATS_Summe->setVisible(zwei);
    for (int i = 1; i <= 9; ++i)
        edATS[i]->setVisible(zwei);
    // The first load picks the current posting year, or the last one when none is current. Later
    // loads keep the year chosen in the dialog and only read its rows again.
    if (fBuchungsjahr == 0)
        SetBuchungsjahr(AktBuchungsJahr ? AktBuchungsJahr->fID : ebLetztesJahr());
    else
        zeilenLaden();
    if (edEUR[1]->isEnabled())
        activeControls->activeAtChange = edEUR[1];
}

// The rows of the old year are stored before zeilenLaden drops them. On the first call the year is
// still 0 and there is nothing to store.
void TfmEBD::SetBuchungsjahr(int32_t id)
{
    if (fBuchungsjahr != 0 && !fSaldoListe.empty())
        speichern();
    fBuchungsjahr = id;
    const int i = edBuchungsjahr->findData(id);
    if (i >= 0)
        edBuchungsjahr->setCurrentIndex(i);
    zeilenLaden();
}

// Makes sure the account has a home row for the year, then reads all its balance rows and shows
// them. Without an account row or a year the fields are just cleared.
void TfmEBD::zeilenLaden()
{
    fSaldoListe.clear();
    const int32_t konto = kontoID();
    if (konto == 0 || fBuchungsjahr == 0) {
        zeilenAnzeigen();
        return;
    }
    RunInTransaction([&] {
        fSachEBKonto = 0;
        TSaldoJahr heim;
        heim.SetKeyNach_Konto(konto, fBuchungsjahr, 0);
        heim.GetPB()->SetStatusFilter({4});
        heim.GetPB()->Get(5);
        // A year opened for the first time gets an automatic home row with zero amounts, and
        // EBUpdate runs on it at once. The list is read only afterwards, so it holds whatever was
        // stored by then.
        if (heim.GetPB()->status() != 0) {
            heim.Init();
            heim.fKonto_ID = konto;
            heim.fBuchungsjahr_ID = fBuchungsjahr;
            heim.fFremdwaehrung_ID = 0;
            heim.fWaehrung_1_ID = ebPrimaer() ? ebPrimaer()->ID : 0;
            heim.fEB = heim.fEB_Euro = heim.fEB_Fremd = Currency();
            heim.fEB_Automatisch = true;
            heim.GetPB()->Insert();
            EBUpdate(heim, false, false);
        }
        for (int32_t id : ebSaldoIDs(konto, fBuchungsjahr)) {
            auto s = ebSaldo(id);
            if (!s)
                continue;
            // Automatic foreign rows with three zero amounts are left out. A hand-kept row of
            // zeros stays, otherwise a currency just added with nbAddWehClick would vanish on the
            // reload.
            if (s->fFremdwaehrung_ID != 0 && s->fEB_Automatisch && Currency(s->fEB) == Currency() && Currency(s->fEB_Euro) == Currency()
                && Currency(s->fEB_Fremd) == Currency())
                continue;
            // The home row goes to the front wherever it turns up, since row 1 of the form and
            // front() elsewhere depend on it. It alone supplies the carry-forward account.
            if (s->fFremdwaehrung_ID == 0) {
                fSachEBKonto = s->fSach_EBKonto_ID;
                // Foreign rows are taken while the list holds fewer than 30. The form has fields
                // for the first nine entries, but summen and speichern work on the whole list.
                fSaldoListe.insert(fSaldoListe.begin(), std::move(s));
            } else if (fSaldoListe.size() < 30) {
                fSaldoListe.push_back(std::move(s));
            }
        }
    });
    zeilenAnzeigen();
}

// Copies fSaldoListe into the fields and decides what may be edited. The flag is needed because
// disabling a field that has the focus can make it emit editingFinished, and edEBChange would then
// write a half-filled form back into the records.
void TfmEBD::zeilenAnzeigen()
{
    fAntiRekurs = true;
    for (int i = 1; i <= 9; ++i) {
        // Rows beyond the end of the list have no record and are shown as zero.
        TSaldoJahr* s = size_t(i) <= fSaldoListe.size() ? fSaldoListe[size_t(i - 1)].get() : nullptr;
        edATS[i]->SetAsCurrency(s ? Currency(s->fEB) : Currency());
        edEUR[i]->SetAsCurrency(s ? Currency(s->fEB_Euro) : Currency());
        if (i >= 2) {
            edFremd[i]->SetAsCurrency(s ? Currency(s->fEB_Fremd) : Currency());
            lbWEH[i]->setText(s ? ebWaehrungName(s->fWaehrung_1_ID) : QString());
            lbWEH[i]->setVisible(s != nullptr);
        }
    }
    // The home row decides the mode shown for the whole account; an empty list counts as
    // automatic.
    const bool manuell = !fSaldoListe.empty() && !fSaldoListe.front()->fEB_Automatisch;
    (manuell ? rbEBHaendisch : rbEBAutomatisch)->setChecked(true);
    const bool erlaubt = haendischErlaubt();
    for (int i = 1; i <= 9; ++i) {
        const bool da = size_t(i) <= fSaldoListe.size();
        // Editing needs a record behind the row, the hand-kept mode and an account that permits
        // it. With two records and both conditions met, rows 1 and 2 are open and rows 3 to 9
        // locked.
        const bool frei = da && manuell && erlaubt;
        edATS[i]->setEnabled(frei);
        edEUR[i]->setEnabled(frei);
        if (i >= 2)
            edFremd[i]->setEnabled(frei);
    }
    rbEBAutomatisch->setEnabled(erlaubt);
    rbEBHaendisch->setEnabled(erlaubt);
    edSachEB->setEnabled(erlaubt);
    edEBWEh->setEnabled(erlaubt && rbEBHaendisch->isChecked());
    nbAddWeh->setEnabled(edEBWEh->isEnabled());
    // With fSachEBKonto at 0 there is no target, and both number and name are shown empty.
    const auto ziel = ebSachkontoID(fSachEBKonto);
    edSachEB->setText(ziel ? ziel->LKtonr().trimmed() : QString());
    lbSachEB->setText(ziel ? ziel->LBezeichnung().trimmed() : QString());
    fAntiRekurs = false;
    summen();
}

// Adds up the two home columns over all loaded rows. The foreign amounts are in different
// currencies and have no total.
void TfmEBD::summen()
{
    Currency a, b;
    for (const auto& s : fSaldoListe) {
        a += Currency(s->fEB);
        b += Currency(s->fEB_Euro);
    }
    edATS_Summe->SetAsCurrency(a);
    edEUR_Summe->SetAsCurrency(b);
}

// Takes a typed amount into the record of its row and derives the other amounts from it. Nothing
// is stored here; that happens in speichern.
void TfmEBD::edEBChange(int zeile, int spalte)
{
    // Skips calls caused by the form's own filling, and rows without a record.
    if (fAntiRekurs || size_t(zeile) > fSaldoListe.size())
        return;
    TSaldoJahr& s = *fSaldoListe[size_t(zeile - 1)];
    const auto p = ebPrimaer(), sek = ebSekundaer();
    const bool getauscht = mandantInland && mandantInland->Prim_Sek_tauschen();
    // A missing home currency is treated like two equal ones.
    const bool gleich = !p || !sek || p->ID == sek->ID;
    fAntiRekurs = true;
    if (spalte == 1) {
        const Currency v = edATS[zeile]->GetAsCurrency();
        s.fEB = v;
        // The home row has no foreign field, so its foreign amount follows the primary one.
        if (zeile == 1)
            s.fEB_Fremd = v;
        // With two different home currencies the conversion runs one way. Normally the primary
        // amount sets the euro amount, while a typed euro amount leaves the primary one alone;
        // with the currencies swapped it is the reverse.
        if (!(getauscht && !gleich) && p) {
            s.fEB_Euro = RoundExtC(WaehrungUmrechnenAufEUROAnkauf(v, &*p), 2);
            edEUR[zeile]->SetAsCurrency(s.fEB_Euro);
        }
    } else if (spalte == 2) {
        const Currency v = edEUR[zeile]->GetAsCurrency();
        s.fEB_Euro = v;
        if ((getauscht || gleich) && sek) {
            // With equal home currencies the amount is copied, not converted: 100,00 typed here
            // makes fEB 100,00, and in row 1 fEB_Fremd too.
            s.fEB = gleich ? v : RoundExtC(WaehrungUmrechnenAufATSAnkauf(v, &*sek), 2);
            edATS[zeile]->SetAsCurrency(s.fEB);
            if (zeile == 1)
                s.fEB_Fremd = s.fEB;
        }
    } else {
        const Currency v = edFremd[zeile]->GetAsCurrency();
        s.fEB_Fremd = v;
        const auto w = TMandantInlandDatenbank::Waehrung(s.fWaehrung_1_ID);
        if (w && sek) {
            // The euro amount is rounded before the primary one is worked out from it. If the
            // conversion gives 12.346, then 12.35 is stored and 12.35 is converted further, so the
            // two stored amounts belong together.
            s.fEB_Euro = RoundExtC(WaehrungUmrechnenAufEUROAnkauf(v, &*w), 2);
            s.fEB = gleich ? Currency(s.fEB_Euro) : RoundExtC(WaehrungUmrechnenAufATSAnkauf(s.fEB_Euro, &*sek), 2);
            edEUR[zeile]->SetAsCurrency(s.fEB_Euro);
            edATS[zeile]->SetAsCurrency(s.fEB);
        }
    }
    fAntiRekurs = false;
    summen();
}

void TfmEBD::rbAutoClick()
{
    if (fAntiRekurs || fSaldoListe.empty())
        return;
    const bool auto_ = rbEBAutomatisch->isChecked();
    // A click on the mode already in force neither asks nor reloads.
    if (bool(fSaldoListe.front()->fEB_Automatisch) == auto_)
        return;
    if (auto_) {
        // Hand-kept values are the user's work: they go only when he says so.
        bool werte = false;
        for (const auto& s : fSaldoListe)
            werte = werte || Currency(s->fEB) != Currency() || Currency(s->fEB_Euro) != Currency() || Currency(s->fEB_Fremd) != Currency();
        if (werte
            && UiServices().MessageDlg(QStringLiteral("Achtung, die händisch eingetragenen EB-Salden werden dabei gelöscht!\r\n"
                                                      "Soll das EB dieses Kontos auf automatische Berechnung gestellt werden?"),
                                       mtConfirmation, mbYesNo, 0)
                   != mrYes) {
            // On "no" the earlier choice is put back and the records stay as they are.
            fAntiRekurs = true;
            rbEBHaendisch->setChecked(true);
            fAntiRekurs = false;
            return;
        }
    }
    // The last argument is true here, as in the mass change for the modes other than
    // ebHaendischMitWerten. The rows in memory are out of date afterwards and are read again.
    TSaldoJahr::MakeAutomatic(fBuchungsjahr, kontoID(), auto_, true);
    zeilenLaden();
}

void TfmEBD::nbAddWehClick()
{
    const QString text = edEBWEh->text().trimmed();
    if (text.isEmpty())
        return;
    TWaehrung w;
    bool gefunden = false;
    bool zahl = false;
    // A whole number is compared with the currency's code, other input with its description,
    // ignoring case.
    const int code = text.toInt(&zahl);
    w.GetPB()->SetStatusFilter({9});
    for (w.GetPB()->First(); w.GetPB()->status() == 0 && !gefunden; w.GetPB()->Next())
        gefunden = zahl ? w.fCode == code : w.LBezeichnung().trimmed().compare(text, Qt::CaseInsensitive) == 0;
    const auto p = ebPrimaer(), s = ebSekundaer();
    if (!gefunden || (p && w.fID == p->ID) || (s && w.fID == s->ID))
        EValidationViolation::CreateAndRaise(QStringLiteral("Fremdwährung '%1' nicht gefunden!").arg(text), 0, edEBWEh);
    // Amounts already typed are stored now, because the reload at the end replaces the list.
    speichern();
    const int32_t konto = kontoID();
    const int32_t weh = w.fID;
    RunInTransaction([&] {
        TSaldoJahr r;
        r.SetKeyNach_Konto(konto, fBuchungsjahr, weh);
        r.GetPB()->SetStatusFilter({4});
        r.GetPB()->Get(5);
        // The row may exist without being on the form, since zeilenLaden leaves out automatic rows
        // of zeros. It is then reused with its amounts, and only its mode changes.
        const bool da = r.GetPB()->status() == 0;
        if (!da) {
            r.Init();
            r.fKonto_ID = konto;
            r.fBuchungsjahr_ID = fBuchungsjahr;
            r.fFremdwaehrung_ID = weh;
            r.fWaehrung_1_ID = weh;
            r.fEB = r.fEB_Euro = r.fEB_Fremd = Currency();
        }
        r.fEB_Automatisch = false;
        da ? r.GetPB()->Update() : r.GetPB()->Insert();
        EBUpdate(r, false, false);
    });
    edEBWEh->clear();
    edEBWEHBez->clear();
    zeilenLaden();
}

// Turns the typed number into fSachEBKonto and shows the account's name; the record gets it in
// speichern. An empty field means no carry-forward account.
void TfmEBD::edSachEBExit()
{
    const QString nr = edSachEB->text().trimmed();
    if (nr.isEmpty()) {
        fSachEBKonto = 0;
        lbSachEB->clear();
        return;
    }
    const auto s = ebSachkontoNr(nr);
    const auto k = s ? ebKonto(s->fID) : nullptr;
    // The target must exist, have an account row and permit hand-kept balances. Field, name and ID
    // are cleared before the exception, which ends the method.
    if (!k || !k->LEBHaendisch_Erlaubt()) {
        edSachEB->clear();
        lbSachEB->clear();
        fSachEBKonto = 0;
        EValidationViolation::CreateAndRaise(QStringLiteral("EB-Vortrag ist auf das Sachkonto ") + nr + QStringLiteral(" nicht möglich!"), 0,
                                             edSachEB);
    }
    fSachEBKonto = s->fID;
    lbSachEB->setText(s->LBezeichnung().trimmed());
}

void TfmEBD::edSachEBSelect()
{
    if (!edSachEB->isEnabled())
        return;
    std::unique_ptr<TfmSachkontoB> liste(TFormBaseBrowse::CreateAsSelect<TfmSachkontoB>(this, bsSelectCombo));
    liste->SetNurEBVortragKonten(true);
    int8_t k = 0;
    TKeyBuffer key {};
    // The number typed so far is made into the key with which the selection list is started.
    TBaseSachkonto::MakeKeyKontonummer(k, key, edSachEB->text().trimmed().toUpper());
    const std::unique_ptr<TRecord> wahl = StammListeWaehlen(liste.get(), edSachEB, k, key);
    auto* s = dynamic_cast<TBaseSachkonto*>(wahl.get());
    if (!s)
        return;
    edSachEB->setText(s->LKtonr().trimmed());
    // A chosen account goes through the same check as a typed one. When nothing is chosen the
    // method has already returned and the old target stays.
    edSachEBExit();
}

// Stores the loaded rows and runs their carry-forward. Called for saving, before a change of year
// and before a currency is added; without rows it does nothing.
void TfmEBD::speichern()
{
    if (fSaldoListe.empty())
        return;
    // Moving the focus makes the field being edited emit editingFinished, so its value reaches the
    // records or fSachEBKonto. This has to come before the comparison below.
    nbOk->setFocus(Qt::OtherFocusReason);
    TSaldoJahr& heim = *fSaldoListe.front();
    bool folgejahre = false;
    int32_t vorher = 0;
    if (heim.fSach_EBKonto_ID != fSachEBKonto) {
        // The last year has no later ones, so the question is left out there. It is asked before
        // the transaction begins, so that none is held open while the user decides.
        if (heim.fBuchungsjahr_ID != ebLetztesJahr())
            folgejahre = UiServices().MessageDlg(QStringLiteral("Änderung auch in alle nachfolgenden Jahre übernehmen?"), mtConfirmation,
                                                 mbYesNo, 0)
                         == mrYes;
        // Remembers the old target for the recalculation below. It stays 0 when the target is
        // unchanged, and that step then finds no account.
        vorher = heim.fSach_EBKonto_ID;
    }
    RunInTransaction([&] {
        heim.fSach_EBKonto_ID = fSachEBKonto;
        heim.GetPB()->Update();
        // The carry-forward account is kept on the home row alone; the foreign rows get 0.
        for (size_t i = 1; i < fSaldoListe.size(); ++i) {
            fSaldoListe[i]->fSach_EBKonto_ID = 0;
            fSaldoListe[i]->GetPB()->Update();
        }
        // A second loop, so that all rows are stored before the first carry-forward is calculated.
        for (const auto& s : fSaldoListe)
            EBUpdate(*s, folgejahre, false);
        // The account the balance went to before gets its carry-forward again without it.
        if (const auto alt = ebSachkontoID(vorher))
            if (const auto k = ebKonto(alt->fID))
                for (int32_t id : ebSaldoIDs(k->fID, heim.fBuchungsjahr_ID))
                    if (auto s = ebSaldo(id))
                        EBUpdate(*s, false, false);
    });
    // Read back what the carry-forward wrote, so that a second save starts from the stored rows.
    for (auto& s : fSaldoListe) {
        s->GetPB()->SetStatusFilter({4});
        s->GetPB()->Curr();
    }
}

// Writes the balance rows and does not call the base class's Save.
void TfmEBD::Save() { speichern(); }

// Drops the loaded rows without storing them. A later speichern or change of year then finds an
// empty list and writes nothing.
void TfmEBD::zeilenFreigeben() { fSaldoListe.clear(); }

// ---------------------------------------------------------------- browse

TfmEBB::TfmEBB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmEBB"));
    setWindowTitle(QStringLiteral("EB"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSachkonto::StaticClass());
    lvData->AddColumn(QStringLiteral("Konto"), 90, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 200, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    // This column and the three after it name Ktonr as their property, but lvDataGetText puts its
    // own text in place, as it does for the first column. The description is the one column shown
    // straight from its property.
    lvData->AddColumn(QStringLiteral("EB"), 100, taRightJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Währung"), 60, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Händisch"), 60, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Vortrag auf"), 90, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, &TfmEBB::lvDataGetText);
    lvData->Loaded();
    // Locked on the buttons and, below, in the menu, since the same commands can be reached both
    // ways.
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        b->setEnabled(false);
    for (QAction* a : {miNeu, miVorbild, miLoeschen})
        a->setEnabled(false);
    // Only balance-sheet accounts open a year; a deleted one still shows while it carries a balance.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        auto* s = dynamic_cast<TSachkonto*>(dynamic_cast<TRecord*>(instance));
        displayIf = false;
        if (!s || s->LArt_Nr() != saBestand)
            return;
        displayIf = ZeigeDatensatz(s);
        // The balance is looked up only for accounts that ZeigeDatensatz has turned down in this
        // display mode; in the other modes its answer stands.
        if (!displayIf && AnzeigeModus() == amUngeloescht)
            if (const auto k = ebKonto(s->fID))
                displayIf = k->LEB() != Currency();
    };
    pmCommand->addSeparator();
    auto item = [&](const char* name, const QString& caption, TEBModus modus) {
        QAction* a = pmCommand->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        // The mode is captured by value because the lambda runs long after the constructor has
        // ended.
        ConnectGuarded(a, &QAction::triggered, [this, modus] { miUmsetzenClick(modus); });
        return a;
    };
    miAutomatisch = item("miAutomatisch", QStringLiteral("Alle auf &automatisch"), ebAutomatisch);
    miHaendischMitWerten = item("miHaendischMitWerten", QStringLiteral("Alle auf &händisch (Werte beibehalten)"), ebHaendischMitWerten);
    miHaendisch = item("miHaendisch", QStringLiteral("Alle auf &händisch (Werte auf 0,00)"), ebHaendischNull);
    resize(700, 400);
}

void TfmEBB::lvDataGetText(QObject*, void* instance, int col, QString& text)
{
    auto* s = dynamic_cast<TSachkonto*>(static_cast<TRecord*>(instance));
    if (!s)
        return;
    // Read again for each cell that asks for its text; accounts without an account row leave
    // columns 2 to 5 empty.
    const auto k = ebKonto(s->fID);
    switch (col) {
    case 0:
        text = s->LKtonr().trimmed();
        // Both marks can appear together: an account 9800 with both roles reads "9800 GuV EB".
        if (firmenStamm && firmenStamm->fGuV_Konto_ID == s->fID)
            text += QStringLiteral(" GuV");
        if (firmenStamm && firmenStamm->fEB_Konto_ID == s->fID)
            text += QStringLiteral(" EB");
        break;
    case 2: text = k ? BetragString(k->LEB()) : QString(); break;
    case 3: text = k ? ebWaehrungName(k->LWaehrungID()) : QString(); break;
    case 4: {
        text.clear();
        const int32_t bj = AktBuchungsJahr ? AktBuchungsJahr->fID : ebLetztesJahr();
        // The walk starts at currency 0, so the home row, where there is one, decides. The inner
        // break ends the search at the first row that can be read.
        if (k)
            for (int32_t id : ebSaldoIDs(k->fID, bj))
                if (const auto r = ebSaldo(id)) {
                    text = r->fEB_Automatisch ? QString() : QStringLiteral("H");
                    break;
                }
        break;
    }
    case 5: {
        text.clear();
        const int32_t bj = AktBuchungsJahr ? AktBuchungsJahr->fID : ebLetztesJahr();
        if (k) {
            TBaseSaldoJahr r;
            // Asks for the home row alone, as it is the one that carries the target account.
            r.SetKeyNach_Konto(k->fID, bj, 0);
            r.GetPB()->SetStatusFilter({4});
            r.GetPB()->Get(5);
            if (r.GetPB()->status() == 0)
                if (const auto z = ebSachkontoID(r.fSach_EBKonto_ID))
                    text = z->LKtonr().trimmed();
        }
        break;
    }
    default: break;
    }
}

void TfmEBB::miUmsetzenClick(TEBModus modus)
{
    if (modus == ebAutomatisch
        && UiServices().MessageDlg(QStringLiteral("Achtung, die händisch eingetragenen EB-Salden werden dabei gelöscht!\r\n"
                                                  "Sollen alle EB dieses Buchungsjahres auf automatische Berechnung gestellt werden?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        return;
    // The same choice of year as in the first load of the dialog.
    const int32_t bj = AktBuchungsJahr ? AktBuchungsJahr->fID : ebLetztesJahr();
    RunInTransaction([&] {
        // Year and mode travel as text, for instance "12" and "1", and the handler in
        // EBInstallieren turns them back into numbers.
        GlbAfterTransactionMgr().AddAfterTransaction(QStringLiteral("EBAUTOMATIC"), {QString::number(bj), QString::number(int(modus))});
    });
    RefreshData();
}

// Switches the calculation mode for one year, or for all of them when bjID is 0. Years and
// accounts are collected first, so the tables are no longer being walked when the changes are
// written.
void TfmEBB::EBAutomaticAendern(int32_t bjID, TEBModus modus)
{
    std::vector<int32_t> jahre;
    {
        TBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            if (bjID == 0 || bj.fID == bjID)
                jahre.push_back(bj.fID);
    }
    std::vector<int32_t> konten;
    {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (const auto k = ebKonto(s.fID); k && k->LEBHaendisch_Erlaubt())
                konten.push_back(k->fID);
    }
    TWaitScope warten;
    for (int32_t jahr : jahre) {
        WaitIndicator().Init(0, int(konten.size()), QStringLiteral("EB Berechnungsart ändern!"));
        int n = 0;
        for (int32_t konto : konten) {
            WaitIndicator().Info(++n, QString());
            // When switching to hand-kept, accounts already kept by hand are passed over and
            // retain their amounts: of three accounts with one hand-kept, two are changed.
            // Switching to automatic covers all of them.
            if (modus == ebAutomatisch || TSaldoJahr::IstEBAutomatisch(jahr, konto))
                TSaldoJahr::MakeAutomatic(jahr, konto, modus == ebAutomatisch, modus != ebHaendischMitWerten);
        }
    }
}

void EBInstallieren()
{
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    // Registered once; a second call finds the name and leaves the handler alone.
    if (!m.FindRegisteredProc(QStringLiteral("EBAUTOMATIC")))
        m.RegisterProc(
            [](const QStringList& p) {
                bool ok = false;
                const int32_t bj = p.value(0).toInt(&ok);
                const int modus = p.value(1).toInt();
                // A job with an unreadable year or a mode outside 0 to 2 is ignored. Year 0 is
                // refused too, because EBAutomaticAendern would take it as every year.
                if (ok && bj != 0 && modus >= 0 && modus <= 2)
                    TfmEBB::EBAutomaticAendern(bj, TEBModus(modus));
            },
            QStringLiteral("EBAUTOMATIC"), QStringLiteral("EB Berechnungsart ändern"), false);
    FMainFibuModulBefehle().insert(QStringLiteral("miBuchenEroeffnungsbuchungen"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmEBB>(), main);
    });
}
