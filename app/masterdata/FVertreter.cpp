/*
 * Edits and lists representatives, and does the same for the projects of one account. In both
 * pairs a browse shows the records and a detail form edits one of them, while data source events
 * handle what needs more than a bound field: the nation, the creation labels and a project's
 * account. ProjekteZeigen gives the account to the project browse before showing it; the browse
 * limits its key range to that account and passes it on to the detail forms it creates.
 */
#include "app/masterdata/FVertreter.h"

#include "app/masterdata/FBank.h"
#include "app/masterdata/FNation.h"
#include "app/shell/FWaehlen.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>

#include <climits>

namespace {

// A text field in a row of the form layout (several fields share one label).
TMkEdit* vertreterZeilenFeld(TFormCustomDetail* form, QHBoxLayout* zeile, const char* feld, const char* name, int laenge)
{
    // StammTextFeld adds its field to a form layout, so a throwaway one takes it here. Destroying
    // a layout does not delete its widgets; the edit survives and then moves into the shared row.
    QFormLayout tmp;
    auto* e = StammTextFeld<TMkEdit>(form, &tmp, feld, name, "", laenge);
    zeile->addWidget(e, 1);
    return e;
}

// Adds one labelled row whose right side is an empty horizontal box for several fields. The label
// comes back through the reference because the caller can set its buddy only once the first edit
// exists.
QHBoxLayout* vertreterZeile(TFormCustomDetail* form, QFormLayout* f, const char* caption, QWidget*& label)
{
    auto* w = new QWidget(form->pnClient);
    auto* hl = new QHBoxLayout(w);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* l = new QLabel(QString::fromUtf8(caption), form->pnClient);
    f->addRow(l, w);
    label = l;
    return hl;
}

// The form's own copy of the account: created on first use, freed for none.
void projektKonto(std::unique_ptr<TBaseKonto>& eigen, const TBaseKonto* konto)
{
    if (!konto) {
        eigen.reset();
        return;
    }
    if (!eigen)
        eigen = std::make_unique<TBaseKonto>();
    // Copying the data keeps the form independent of how long the caller's account lives. A second
    // call reuses the object already held.
    eigen->CopyDataFrom(const_cast<TBaseKonto*>(konto));
}

} // namespace

// ---------------------------------------------------------------- representative

TfmVertreterD::TfmVertreterD(QWidget* owner) : TFormBaseGeloeschtCodeD(owner)
{
    setObjectName(QStringLiteral("fmVertreterD"));
    setWindowTitle(QStringLiteral("Vertreter"));
    fCodeVorschlag = cvTabelle;
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TVertreter::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edCode = StammFeld<TMkNumericEdit>(this, f, "Code", "edCode", QStringLiteral("&Code:"));
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(5);
    edCode->setMaximumWidth(80);
    edMatchcode = StammTextFeld<TMkEdit>(this, f, "Matchcode", "edMatchcode", "&Matchcode:", 20, true);
    edName1 = StammTextFeld<TMkEdit>(this, f, "Name1", "edName1", "Name&1:", 35);
    edName2 = StammTextFeld<TMkEdit>(this, f, "Name2", "edName2", "Name&2:", 35);
    StammTextFeld<TMkEdit>(this, f, "Name3", "edName3", "Name&3:", 35);
    StammTextFeld<TMkEdit>(this, f, "Strasse", "edStrasse", "&Strasse:", 35);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation/Plz/Ort:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* n, TRecord* ziel) { static_cast<TVertreter*>(ziel)->SNation(static_cast<TBaseNation*>(n)); };
    {
        // Postal code and place sit beside the nation.
        auto* zeile = static_cast<QHBoxLayout*>(edNation->edit->parentWidget()->layout());
        edPlz = vertreterZeilenFeld(this, zeile, "Plz", "edPlz", 8);
        edPlz->setMaximumWidth(90);
        StammGross(edPlz);
        edOrt = vertreterZeilenFeld(this, zeile, "Ort", "edOrt", 35);
        QAction* plzWaehlen = edPlz->addAction(QIcon(), QLineEdit::TrailingPosition);
        plzWaehlen->setObjectName(QStringLiteral("acPlzWaehlen"));
        plzWaehlen->setShortcut(Qt::Key_F4);
        // With the widget context F4 opens the postal code list only while edPlz has the focus, so
        // the key stays free for other fields.
        plzWaehlen->setShortcutContext(Qt::WidgetShortcut);
        connect(plzWaehlen, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { edPlzSelect(); }); });
        // editingFinished also comes when the field is merely left. The modified flag, which Qt
        // sets on user input only, limits the lookup to a code that was really typed, and
        // resetting it afterwards keeps the next exit from searching again.
        connect(edPlz, &QLineEdit::editingFinished, this, [this] {
            if (edPlz->isModified())
                TApplication::Instance().Guard(this, [this] { edPlzExit(); });
            edPlz->setModified(false);
        });
    }
    QWidget* l = nullptr;
    // Builds a phone row with its dial button. The button member is filled through the reference,
    // and the name field is captured as a pointer, so its text is read at the click and not now.
    auto telefon = [&](const char* caption, const char* feld, const char* name, QPushButton*& knopf, TMkEdit* partei) {
        QHBoxLayout* z = vertreterZeile(this, f, caption, l);
        TMkEdit* e = vertreterZeilenFeld(this, z, feld, name, 30);
        static_cast<QLabel*>(l)->setBuddy(e);
        knopf = new QPushButton(QStringLiteral("Wählen..."), e->parentWidget());
        // The last character of the field name numbers the button: Telefon_2 gives nbWaehlen2.
        knopf->setObjectName(QStringLiteral("nbWaehlen") + QString::fromLatin1(feld).right(1));
        knopf->setEnabled(false);
        z->addWidget(knopf);
        // textChanged reports typed and programmatic changes alike, and a number of blanks only
        // keeps the button disabled.
        connect(e, &QLineEdit::textChanged, knopf, [knopf](const QString& t) { knopf->setEnabled(!t.trimmed().isEmpty()); });
        connect(knopf, &QPushButton::clicked, this,
                [this, e, partei] { TApplication::Instance().Guard(this, [this, e, partei] { waehlen(e, partei); }); });
        return e;
    };
    // The name edits are passed by value, so these rows must be built after edName1 and edName2.
    // The second number is dialled under Name2, not Name1.
    edTelefon1 = telefon("&Telefon 1:", "Telefon_1", "edTelefon1", nbWaehlen1, edName1);
    edTelefon2 = telefon("T&elefon 2:", "Telefon_2", "edTelefon2", nbWaehlen2, edName2);
    StammTextFeld<TMkEdit>(this, f, "Fax", "edFax", "&Fax:", 30);
    StammTextFeld<TMkEdit>(this, f, "E_Mail", "edEMail", "E-M&ail:", 100);
    auto betrag = [&](const char* feld, const char* name, const QString& caption) {
        auto* e = StammFeld<TMkNumericEdit>(this, f, feld, name, caption);
        e->SetDecimalLen(2);
        e->setMaxLength(16);
        e->setMaximumWidth(140);
        return e;
    };
    edProvision = betrag("Provision", "edProvision", QStringLiteral("&Provision:"));
    // Three steps of date, extra commission and bonus threshold. For i = 2 the fields are
    // Ab_Datum_2, Zusatzprovision_2 and Bonusschwelle_2, with the edits edAbDatum2,
    // edZusatzprovision2 and edBonusschwelle2. No member points to these edits, so outside the
    // loop the object name is the way to find them.
    for (int i = 1; i <= 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        auto* d = StammFeld<TMkDateEditEx>(this, f, QByteArray("Ab_Datum_" + n).constData(), QByteArray("edAbDatum" + n).constData(),
                                           QStringLiteral("&Ab Datum %1:").arg(i));
        d->SetEmptyDate(true);
        d->setMaximumWidth(110);
        betrag(QByteArray("Zusatzprovision_" + n).constData(), QByteArray("edZusatzprovision" + n).constData(),
               QStringLiteral("&Zusatzprovision %1:").arg(i));
        betrag(QByteArray("Bonusschwelle_" + n).constData(), QByteArray("edBonusschwelle" + n).constData(),
               QStringLiteral("B&onusschwelle %1:").arg(i));
    }
    StammTextFeld<TMkEdit>(this, f, "Info", "edInfo", "Info:", 100);
    auto* anlage = new QGroupBox(QStringLiteral("Anlage"), pnClient);
    auto* al = new QHBoxLayout(anlage);
    lbAnlagedatum = new QLabel(anlage);
    lbAnlagedatum->setObjectName(QStringLiteral("lbAnlagedatum"));
    lbBenutzer = new QLabel(anlage);
    lbBenutzer->setObjectName(QStringLiteral("lbBenutzer"));
    al->addWidget(lbAnlagedatum);
    al->addWidget(lbBenutzer, 1);
    f->addRow(anlage);
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmVertreterD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmVertreterD::nachRefresh);
    // Counterpart of Anzeigen in nachRefresh: there the nation goes from the record to the field,
    // here it goes back.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { edNation->Schreiben(); });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edMatchcode;
    resize(560, 760);
}

TVertreter* TfmVertreterD::Vertreter() const { return static_cast<TVertreter*>(dsDataSource->GetDataRec()); }

void TfmVertreterD::nachInit(QObject*)
{
    // A new representative lives in the client's own country.
    TBaseNation n;
    int8_t k = 0;
    TKeyBuffer key {};
    // The client's country data may be absent or have no nation; the code is then empty.
    const QString code = mandantInland && mandantInland->Nation() ? mandantInland->Nation()->Code.trimmed() : QString();
    NationVerweis().key(code, k, key);
    // The empty code is tested first, so no read happens without one. An empty code or a read that
    // does not return 0 sets no nation, and the user has to pick one.
    Vertreter()->SNation(!code.isEmpty() && ReadSelectRecord(&n, k, key) == 0 ? &n : nullptr);
}

void TfmVertreterD::nachRefresh(QObject* s)
{
    // This method is installed as the refresh handler itself, so the form's general handling has
    // to be called from here, and before the additions below.
    TFormCustomDetail::dsDataSourceAfterRefresh(s);
    edNation->Anzeigen();
    TVertreter* v = Vertreter();
    const QDate d = v->LAnlagedatum().ToDate();
    // An invalid date or one in year 1 or before counts as not set and leaves the label blank.
    lbAnlagedatum->setText(d.isValid() && d.year() > 1 ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    QString name;
    // ID 0 means no user is noted, which saves the read. An ID whose user is not found also ends
    // in an empty label, so the name of the record shown before never stays behind.
    if (v->fBenutzer_ID != 0)
        if (auto b = StammRecordZuID(TSBenutzer::StaticClass(), v->fBenutzer_ID))
            name = static_cast<TSBenutzer*>(b.get())->LName().trimmed();
    lbBenutzer->setText(name);
    // textChanged does not fire when the next record has the same number, so the button state is
    // set here as well.
    nbWaehlen1->setEnabled(!edTelefon1->text().trimmed().isEmpty());
    nbWaehlen2->setEnabled(!edTelefon2->text().trimmed().isEmpty());
}

void TfmVertreterD::edPlzExit()
{
    // A place already entered stays as it is.
    if (!edOrt->text().trimmed().isEmpty())
        return;
    if (const auto p = PlzSuchen(static_cast<TBaseNation*>(edNation->Record()), edPlz->text().trimmed())) {
        edPlz->setText(p->LPlz().trimmed());
        edOrt->setText(p->LOrt().trimmed());
        // setText does not raise textEdited, so the form is marked as changed explicitly.
        SetDirtyData(true);
    }
}

// Unlike edPlzExit this replaces a place already entered, since the user asked for the list. If
// nothing comes back, both fields and the changed mark stay as they are.
void TfmVertreterD::edPlzSelect()
{
    // The list always brings postal code and place.
    if (const auto p = PlzWaehlen(edPlz, static_cast<TBaseNation*>(edNation->Record()), edPlz->text().trimmed(), QString())) {
        edPlz->setText(p->LPlz().trimmed());
        edOrt->setText(p->LOrt().trimmed());
        SetDirtyData(true);
    }
}

void TfmVertreterD::waehlen(TMkEdit* telefon, TMkEdit* name)
{
    // Without system settings the number is dialled with no prefix. With prefix 0 and the number
    // 4711, 04711 is passed on.
    const QString praefix = sharedMandantSysEinst ? sharedMandantSysEinst->WaehlPraefix() : QString();
    FWaehlen::NummerWaehlen(TApplication::Instance().MainForm(), praefix + telefon->text().trimmed(), name->text().trimmed(), nullptr,
                            nullptr);
}

TfmVertreterB::TfmVertreterB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmVertreterB"));
    setWindowTitle(QStringLiteral("Vertreter"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TVertreter::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name "), 200, taLeftJustify, QStringLiteral("Name1"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 60, taLeftJustify, QStringLiteral("Plz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 140, taLeftJustify, QStringLiteral("Ort"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Provision"), 80, taRightJustify, QStringLiteral("Provision"), dsDataSource, QStringLiteral("#,##0.00"));
    lvData->Loaded();
    nbSortieren = new QPushButton(QStringLiteral("&Sortieren"), pnButtons);
    nbSortieren->setObjectName(QStringLiteral("nbSortieren"));
    if (pnButtons->layout())
        pnButtons->layout()->addWidget(nbSortieren);
    connect(nbSortieren, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbSortierenClick(); }); });
    resize(600, 380);
}

void TfmVertreterB::nbSortierenClick()
{
    TVertreter v;
    // The rows are read again only when the renumbering returns true, as the codes on display are
    // then out of date.
    if (CodesUmnummerieren(false, &v))
        RefreshData();
}

void VertreterSpeedSelectKey(const QString& text, int8_t& keyNo, TKeyBuffer& key)
{
    // The whole text has to be a number: " 12 " gives code 12, but "12a" gives 0 and not 12.
    TBaseVertreter::MakeKeyCode(keyNo, key, text.trimmed().toInt());
}

// ---------------------------------------------------------------- projects

TfmProjektD::TfmProjektD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmProjektD"));
    setWindowTitle(QStringLiteral("Projekt"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TProjekt::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNummer = StammTextFeld<TMkEdit>(this, f, "Nummer", "edNummer", "Nummer:", 20, true);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "Bezeichnung:", 40);
    // A project always belongs to the account of the list it was made from.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        // Runs before saving, so the account held by the form wins over whatever the record
        // contains. Without an account the record's Konto_ID is left alone.
        if (fKonto)
            FormProjekt()->fKonto_ID = fKonto->fID;
    });
    activeControls->activeAtNew = edNummer;
    activeControls->activeAtChange = edBezeichnung;
    resize(420, 150);
}

// Has to be called before a new project is saved; TfmProjektB::CreateDetail does it right after
// creating the form.
void TfmProjektD::SetKonto(const TBaseKonto* konto) { projektKonto(fKonto, konto); }

TProjekt* TfmProjektD::FormProjekt() const { return static_cast<TProjekt*>(dsDataSource->GetDataRec()); }

TfmProjektB::TfmProjektB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmProjektB"));
    setWindowTitle(QStringLiteral("Projekte"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TProjekt::StaticClass());
    lvData->AddColumn(QStringLiteral("Nummer"), 120, taLeftJustify, QStringLiteral("Nummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 260, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    resize(460, 340);
}

void TfmProjektB::SetKonto(const TBaseKonto* konto) { projektKonto(fKonto, konto); }

// Sets the range for the order that is current at the time of the call, so it must run again after
// a change of order. Without an account it changes nothing.
void TfmProjektB::AdjustKeyFilter()
{
    if (!fKonto)
        return;
    // Both orders begin with the account: fixing it lists only its projects.
    TKeyBuffer kopf {};
    // The key head holds the account ID alone. For account 7 the range covers the keys that begin
    // with 7, whatever number or name follows.
    AddLongintKeySegment(kopf, fKonto->fID);
    TTable* t = dsDataSource->RecClass()->GetTable();
    FesterSchluesselBereich(fiStandard, t, GetKeyNo(), QStringLiteral("Konto_ID"), kopf);
}

void TfmProjektB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    if (!fKonto)
        return;
    // The range is built anew whenever index information is asked for. The base has filled
    // startSeg and keyBuffer before, and the fixed account segment is then worked into both.
    AdjustKeyFilter();
    FesterSchluesselIndexInfo(fiStandard, 1, startSeg, keyBuffer);
}

// Decides where the list starts reading. With a range in force this is the range's own start key,
// so the first row is the account's first project and not the first of the table. Without an
// account, or while the filter is still empty, the base chooses.
void TfmProjektB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    if (!fKonto || fiStandard->GetKeyFilter()->GetIsEmpty()) {
        TFormCustomBrowse::InitKey(keyNo, key, found);
        return;
    }
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

int TfmProjektB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    if (fKonto) {
        // The order comes first because AdjustKeyFilter reads it through GetKeyNo. Both have to be
        // done before the base shows the list, or it would open without the account's range.
        SetKeyNo(1);
        AdjustKeyFilter();
    }
    return TFormCustomBrowse::ShowModalEx(rect, byKey, covered);
}

TFormBaseDetail* TfmProjektB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    // A detail form of another class yields null here and is returned as the base made it. A
    // browse without an account passes null on, which clears the form's copy too.
    if (auto* p = qobject_cast<TfmProjektD*>(d))
        p->SetKonto(fKonto.get());
    return d;
}

void ProjekteZeigen(const TBaseKonto* konto, QWidget* owner)
{
    std::unique_ptr<TfmProjektB> b(TFormBaseBrowse::CreateAsSelect<TfmProjektB>(owner, bsBrowse));
    // Must come before showing: ShowModalEx sets order and range only if the account is already
    // there.
    b->SetKonto(konto);
    b->ShowModalAndBrowse(QRect());
}
