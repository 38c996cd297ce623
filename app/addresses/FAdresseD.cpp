#include "app/addresses/FAdresseD.h"

#include "app/addresses/AdresseRollen.h"
#include "app/addresses/AdresseWaehlen.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/FAdresseBank.h"
#include "app/masterdata/FAdresseUidnr.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FNotiz.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/shell/FWaehlen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kAuto = QStringLiteral("AUTO");

template <class B>
TFormClass zbBrowse()
{
    return TFormClass::Of<B>();
}

QString labelName(QLineEdit* ed)
{
    // The caption of the field's label without "&" and the closing colon, in single quotes.
    for (QLabel* l : ed->window()->findChildren<QLabel*>())
        if (l->buddy() == ed) {
            QString t = l->text().remove(u'&');
            if (t.endsWith(u':'))
                t.chop(1);
            return u'\'' + t + u'\'';
        }
    return QString();
}

template <class R>
bool ktonrVergeben(const QString& ktonr, int32_t eigeneAdresse)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyKtonr(ktonr);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 && r.fAdresse_ID != eigeneAdresse;
}

} // namespace

// Payment terms of one side, named by their code.
TStammVerweis::TDef ZahlungsbedingungVerweis(bool fuerKunde)
{
    return {TBaseZahlungsbedingung::StaticClass(),
            fuerKunde ? zbBrowse<TfmKUZahlungsbedingungB> : zbBrowse<TfmLIZahlungsbedingungB>,
            [fuerKunde](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseZahlungsbedingung::MakeKeyCode(k, key, fuerKunde, t.toInt()); },
            [](TRecord* r) { return QString::number(static_cast<TBaseZahlungsbedingung*>(r)->fCode); },
            [](TRecord* r) { return static_cast<TBaseZahlungsbedingung*>(r)->LBezeichnung(); }};
}

TMkEdit* AdresseFeld(TFormCustomDetail* form, TMkDataSource* ds, QFormLayout* l, const char* name, const char* feldName, const char* caption,
              int laenge)
{
    auto* e = new TMkEdit(form->pnClient);
    e->setObjectName(QString::fromLatin1(name));
    e->Data()->SetDataSource(ds);
    e->Data()->SetFieldName(QString::fromLatin1(feldName));
    e->setMaxLength(laenge);
    auto* lb = new QLabel(QString::fromUtf8(caption), form->pnClient);
    lb->setBuddy(e);
    l->addRow(lb, e);
    QObject::connect(e, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    return e;
}

void AdresseOPBearbeiten(int32_t kontoID, QWidget* owner)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Das Konto existiert nicht."));
    std::unique_ptr<TfmOPHeaderEditorB> b(TFormBaseBrowse::CreateAsSelect<TfmOPHeaderEditorB>(owner, bsBrowse));
    b->SFuerKonto(&k);
    b->ShowModalAndBrowse(QRect());
}

TfmAdresseD::TfmAdresseD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmAdresseD"));
    setWindowTitle(QStringLiteral("Adresse"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresse::StaticClass());
    auto quelle = [this](const char* name, TRecordClass cls) {
        auto* ds = new TMkDataSource(this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->SetDictionary(dbMandant);
        ds->SetRecClass(cls);
        return ds;
    };
    dsKunde = quelle("dsKunde", TKunde::StaticClass());
    dsLieferant = quelle("dsLieferant", TLieferant::StaticClass());
    dsInteressent = quelle("dsInteressent", TInteressent::StaticClass());

    auto* haupt = new QHBoxLayout(pnClient);
    // The address panel: names, street, nation and place, and the role boxes.
    auto* gx = new QWidget(pnClient);
    gx->setObjectName(QStringLiteral("gxAdresse"));
    auto* f = new QFormLayout(gx);
    edMatchcode = AdresseFeld(this, dsDataSource, f, "edMatchcode", "Matchcode", "&Matchcode:", 20);
    StammGross(edMatchcode);
    // Numbers are handed out by the address itself: the field only shows it ("AUTO" until then).
    edNummer = new TMkEdit(gx);
    edNummer->setObjectName(QStringLiteral("edNummer"));
    edNummer->setEnabled(false);
    f->addRow(QStringLiteral("N&ummer:"), edNummer);
    edFirmenname1 = AdresseFeld(this, dsDataSource, f, "edFirmenname1", "Firmenname_1", "&Name:", 50);
    edFirmenname2 = AdresseFeld(this, dsDataSource, f, "edFirmenname2", "Firmenname_2", "Name &2:", 50);
    edFirmenname3 = AdresseFeld(this, dsDataSource, f, "edFirmenname3", "Firmenname_3", "Name &3:", 50);
    edStrasse = AdresseFeld(this, dsDataSource, f, "edStrasse", "Strasse", "St&raße:", 50);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("Na&tion:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* nation, TRecord* ziel) { static_cast<TAdresse*>(ziel)->SNation(static_cast<TBaseNation*>(nation)); };
    edPlz = AdresseFeld(this, dsDataSource, f, "edPlz", "Plz", "&Plz:", 10);
    StammGross(edPlz);
    edOrt = AdresseFeld(this, dsDataSource, f, "edOrt", "Ort", "&Ort:", 35);
    auto* rollen = new QWidget(gx);
    auto* rl = new QHBoxLayout(rollen);
    rl->setContentsMargins(0, 0, 0, 0);
    cbKunde = new QCheckBox(QStringLiteral("K&unde"), rollen);
    cbKunde->setObjectName(QStringLiteral("cbKunde"));
    cbLieferant = new QCheckBox(QStringLiteral("Lie&ferant"), rollen);
    cbLieferant->setObjectName(QStringLiteral("cbLieferant"));
    cbInteressent = new QCheckBox(QStringLiteral("Interessen&t"), rollen);
    cbInteressent->setObjectName(QStringLiteral("cbInteressent"));
    cbLieferadresse = new TMkCheckBox(QStringLiteral("Lieferadre&sse"), rollen);
    cbLieferadresse->setObjectName(QStringLiteral("cbLieferadresse"));
    cbLieferadresse->Data()->SetDataSource(dsDataSource);
    cbLieferadresse->Data()->SetFieldName(QStringLiteral("Ist_Lieferadresse"));
    for (QCheckBox* c : {cbKunde, cbLieferant, cbInteressent, static_cast<QCheckBox*>(cbLieferadresse)})
        rl->addWidget(c);
    f->addRow(QString(), rollen);
    haupt->addWidget(gx, 1);
    connect(cbKunde, &QCheckBox::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { cbKundeClick(); }); });
    connect(cbLieferant, &QCheckBox::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { cbLieferantClick(); }); });
    connect(cbInteressent, &QCheckBox::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { cbInteressentClick(); }); });
    connect(cbLieferadresse, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });

    pcAdresse = new QTabWidget(pnClient);
    pcAdresse->setObjectName(QStringLiteral("pcAdresse"));
    auto seite = [this](const char* name, const char* caption) {
        auto* w = new QWidget(pcAdresse);
        w->setObjectName(QString::fromLatin1(name));
        pcAdresse->addTab(w, QString::fromUtf8(caption));
        return new QFormLayout(w);
    };
    QFormLayout* d = seite("tsAdresseDetail", "Adress&detail");
    tsAdresseDetail = pcAdresse->widget(0);
    edTelefon1 = AdresseFeld(this, dsDataSource, d, "edTelefon1", "Telefon_1", "Telefon &1:", 30);
    nbWaehlen = new QPushButton(QStringLiteral("Wählen..."), tsAdresseDetail);
    nbWaehlen->setObjectName(QStringLiteral("nbWaehlen"));
    d->addRow(QString(), nbWaehlen);
    connect(nbWaehlen, &QPushButton::clicked, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            AdresseNummerWaehlen(TApplication::Instance().MainForm(), edTelefon1->text().trimmed(), edFirmenname1->text().trimmed(),
                                 GetAdresse(), nullptr);
        });
    });
    connect(edTelefon1, &QLineEdit::textChanged, this, [this](const QString& t) { nbWaehlen->setEnabled(!t.trimmed().isEmpty()); });
    edTelefon2 = AdresseFeld(this, dsDataSource, d, "edTelefon2", "Telefon_2", "Telefon &2:", 30);
    edFax = AdresseFeld(this, dsDataSource, d, "edFax", "Fax", "&Fax:", 30);
    edEMail = AdresseFeld(this, dsDataSource, d, "edEMail", "E_Mail", "&E-Mail:", 100);
    edHomepage = AdresseFeld(this, dsDataSource, d, "edHomepage", "Homepage", "&Homepage:", 50);

    auto konto = [this](QFormLayout* l, const char* name, const char* caption) {
        auto* e = new QLineEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(12);
        auto* lb = new QLabel(QString::fromUtf8(caption), pnClient);
        lb->setBuddy(e);
        l->addRow(lb, e);
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        return e;
    };
    auto verweis = [this](QFormLayout* l, TMkDataSource* ds, const char* name, const QString& caption, const char* idFeld,
                          const TStammVerweis::TDef& def, int laenge) {
        auto* v = new TStammVerweis(this, l, name, caption, idFeld, def, laenge);
        v->quelle = ds;
        return v;
    };
    QFormLayout* ku = seite("tsKundenAdresse", "&Kunde ->");
    tsKundenAdresse = pcAdresse->widget(1);
    edKuKtonr = konto(ku, "edKuKtonr", "&Konto:");
    edKuWaehrung = verweis(ku, dsKunde, "edKuWaehrung", QStringLiteral("&Währung:"), "Waehrung_1_ID", WaehrungVerweis(), 5);
    edKuZahlungsbed = verweis(ku, dsKunde, "edKuZahlungsbed", QStringLiteral("&Zahlungsbedingung:"), "Zahlungsbed_ID",
                              ZahlungsbedingungVerweis(true), 5);
    QFormLayout* li = seite("tsLieferantenAdresse", "Liefera&nt ->");
    tsLieferantenAdresse = pcAdresse->widget(2);
    edLiKtonr = konto(li, "edLiKtonr", "K&onto:");
    edLiWaehrung = verweis(li, dsLieferant, "edLiWaehrung", QStringLiteral("&Währung:"), "Waehrung_1_ID", WaehrungVerweis(), 5);
    edLiZahlungsbed = verweis(li, dsLieferant, "edLiZahlungsbed", QStringLiteral("&Zahlungsbedingung:"), "Zahlungsbed_ID",
                              ZahlungsbedingungVerweis(false), 5);
    QFormLayout* in = seite("tsInteressent", "&Interessent");
    tsInteressent = pcAdresse->widget(3);
    edInWaehrung = verweis(in, dsInteressent, "edInWaehrung", QStringLiteral("&Währung:"), "Waehrung_1_ID", WaehrungVerweis(), 5);
    haupt->addWidget(pcAdresse, 1);

    // The buttons beside OK: contact persons, notes and the further functions.
    nbAnsprechpartner = new QPushButton(QStringLiteral("&Ansprechpartner..."), this);
    nbAnsprechpartner->setObjectName(QStringLiteral("nbAnsprechpartner"));
    nbNotizen = new QPushButton(QStringLiteral("&Notizen..."), this);
    nbNotizen->setObjectName(QStringLiteral("nbNotizen"));
    nbZusatzfunkt = new QPushButton(QStringLiteral("&Zusatzfunkt..."), this);
    nbZusatzfunkt->setObjectName(QStringLiteral("nbZusatzfunkt"));
    pmZusatzfunkt = new QMenu(this);
    pmZusatzfunkt->setObjectName(QStringLiteral("pmZusatzfunkt"));
    auto eintrag = [this](const char* name, const char* caption, auto handler) {
        auto* a = pmZusatzfunkt->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, handler] { TApplication::Instance().Guard(this, [this, handler] { handler(); }); });
        return a;
    };
    miBankverbindungen = eintrag("miBankverbindungen", "&Bankverbindungen...", [this] { miBankverbindungenClick(); });
    miUIDNummern = eintrag("miUIDNummern", "&UID-Nummern...", [this] { miUIDNummernClick(); });
    miKuOPBearbeiten = eintrag("miKuOPBearbeiten", "KU OP Bearbeiten", [this] { miOPBearbeitenClick(true); });
    miLiOPBearbeiten = eintrag("miLiOPBearbeiten", "LI OP Bearbeiten", [this] { miOPBearbeitenClick(false); });
    nbZusatzfunkt->setMenu(pmZusatzfunkt);
    int pos = 0;
    for (QPushButton* b : {nbAnsprechpartner, nbNotizen, nbZusatzfunkt})
        Buttonleiste()->insertWidget(pos++, b);
    connect(nbAnsprechpartner, &QPushButton::clicked, this,
            [this] { TApplication::Instance().Guard(this, [this] { nbAnsprechpartnerClick(); }); });
    connect(nbNotizen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbNotizenClick(); }); });

    miGeloeschtkennzeichen = pmDetail->addMenu(QStringLiteral("Gelöschtkennzeichen"));
    miGeloeschtkennzeichen->setObjectName(QStringLiteral("miGeloeschtkennzeichen"));
    dsDataSource->onAfterRead = TNotifyEvent(this, &TfmAdresseD::nachAdresseGelesen);
    dsDataSource->onAfterInit = TNotifyEvent(this, &TfmAdresseD::nachAdresseGelesen);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmAdresseD::nachRefresh);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { edNation->Schreiben(); });
    activeControls->activeAtNew = edMatchcode;
    activeControls->activeAtChange = edFirmenname1;
    resize(900, 480);
}

TfmAdresseD::~TfmAdresseD() = default;

TAdresse* TfmAdresseD::GetAdresse() { return static_cast<TAdresse*>(dsDataSource->GetDataRec()); }
TKunde* TfmAdresseD::GetKunde() { return static_cast<TKunde*>(dsKunde->GetDataRec()); }
TLieferant* TfmAdresseD::GetLieferant() { return static_cast<TLieferant*>(dsLieferant->GetDataRec()); }
TInteressent* TfmAdresseD::GetInteressent() { return static_cast<TInteressent*>(dsInteressent->GetDataRec()); }

bool TfmAdresseD::Zeigen(int32_t adresseID, QWidget* owner, bool kunde, bool lieferant)
{
    std::unique_ptr<TfmAdresseD> d(TFormBaseDetail::CreateForParent<TfmAdresseD>(owner, nullptr));
    if (adresseID != 0) {
        int8_t k = 0;
        TBaseAdresse::MakeKeyID(k, d->keyBuffer, adresseID);
        d->keyNo = uint8_t(k);
        return d->ShowData(dmChange) == mrOk;
    }
    d->fKundeChecked = kunde;
    d->fLieferantChecked = lieferant;
    return d->ShowData(dmNewAndGoBack) == mrOk;
}

void TfmAdresseD::rolleLaden(TMkDataSource* ds, bool hat)
{
    TAdresse* a = GetAdresse();
    const bool neuerModus = fMode < dmChange;
    if (!hat || fMode == dmNew || fMode == dmNewAndGoBack) {
        ds->Init();
        ds->SetInsertAtSave(true);
        return;
    }
    int8_t k = 0;
    TKeyBuffer key {};
    // Every role table is keyed by the address id first.
    TBaseKunde::MakeKeyAdresseID(k, key, a->fID);
    try {
        ds->Load(0, key, false);
        ds->SetInsertAtSave(neuerModus);
    } catch (const EMkError& e) {
        if (e.GetStatus() != 4)
            throw;
        ds->Init();
        ds->SetInsertAtSave(true);
    }
}

void TfmAdresseD::nachAdresseGelesen(QObject* sender)
{
    TFormBaseGeloeschtD::dsAfterRead(sender);
    TAdresse* a = GetAdresse();
    fLaden = true;
    rolleLaden(dsKunde, a->fIst_Kunde);
    rolleLaden(dsLieferant, a->fIst_Lieferant);
    rolleLaden(dsInteressent, a->fIst_Interessent);
    fLaden = false;
}

void TfmAdresseD::kontoAnzeigen(TMkDataSource* ds, QLineEdit* ed)
{
    QString ktonr;
    if (auto* k = dynamic_cast<TBaseKunde*>(ds->GetDataRec()))
        ktonr = k->LKtonr().trimmed();
    else if (auto* l = dynamic_cast<TBaseLieferant*>(ds->GetDataRec()))
        ktonr = l->LKtonr().trimmed();
    ed->setText(ktonr.isEmpty() ? kAuto : ktonr);
}

void TfmAdresseD::kontoSchreiben(TMkDataSource* ds, QLineEdit* ed)
{
    const QString t = ed->text().trimmed().toUpper() == kAuto ? QString() : ed->text().trimmed();
    if (auto* k = dynamic_cast<TBaseKunde*>(ds->GetDataRec()))
        k->SKtonr(t);
    else if (auto* l = dynamic_cast<TBaseLieferant*>(ds->GetDataRec()))
        l->SKtonr(t);
}

void TfmAdresseD::nachRefresh(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    TAdresse* a = GetAdresse();
    edNation->Anzeigen();
    edNummer->setText(a->LNummer().trimmed().isEmpty() ? kAuto : a->LNummer().trimmed());
    for (TMkDataSource* ds : {dsKunde, dsLieferant, dsInteressent})
        ds->Refresh();
    kontoAnzeigen(dsKunde, edKuKtonr);
    kontoAnzeigen(dsLieferant, edLiKtonr);
    for (TStammVerweis* v : {edKuWaehrung, edKuZahlungsbed, edLiWaehrung, edLiZahlungsbed, edInWaehrung})
        v->Anzeigen();
    if (fMode == dmChange || fMode >= dmView) {
        cbKunde->setChecked(a->fIst_Kunde);
        cbLieferant->setChecked(a->fIst_Lieferant);
        cbInteressent->setChecked(a->fIst_Interessent && !a->fIst_Kunde);
    }
    // A stored customer or the delivery address of a customer keeps its delivery-address flag.
    cbLieferadresse->setEnabled(a->fID == 0 || (!a->fIst_Kunde && !a->LLieferadr_Adresse()));
    nbWaehlen->setEnabled(!edTelefon1->text().trimmed().isEmpty());
    rollenSeiten();
    geloeschteRollenMenue();
}

namespace {

template <class R>
std::unique_ptr<R> geloeschteRolle(int32_t adresseID)
{
    auto r = AdresseRolleLesen<R>(adresseID);
    return r && r->fGeloescht ? std::move(r) : nullptr;
}

template <class R>
void rolleReaktivieren(int32_t adresseID, TLogical TBaseAdresseRow::*flag)
{
    auto r = geloeschteRolle<R>(adresseID);
    if (!r)
        return;
    r->fGeloescht = false;
    r->GetPB()->Update();
    TAdresse a;
    a.SetKeyID(adresseID);
    a.GetPB()->Curr();
    a.*flag = true;
    a.GetPB()->Update();
}

} // namespace

void TfmAdresseD::geloeschteRollenMenue()
{
    miGeloeschtkennzeichen->clear();
    const int32_t id = GetAdresse()->fID;
    const struct {
        bool da;
        const char* name;
        const char* text;
    } rollen[] = {{id && geloeschteRolle<TKunde>(id) != nullptr, "miKundeGeloescht", "Gelöscht - Kunde"},
                  {id && geloeschteRolle<TLieferant>(id) != nullptr, "miLieferantGeloescht", "Gelöscht - Lieferant"},
                  {id && geloeschteRolle<TInteressent>(id) != nullptr, "miInteressentGeloescht", "Gelöscht - Interessent"}};
    for (int i = 0; i < 3; ++i) {
        if (!rollen[i].da)
            continue;
        QAction* a = miGeloeschtkennzeichen->addAction(QString::fromUtf8(rollen[i].text));
        a->setObjectName(QString::fromLatin1(rollen[i].name));
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this, i] { TApplication::Instance().Guard(this, [this, i] { miGeloeschtClick(i); }); });
    }
    const bool eintraege = !miGeloeschtkennzeichen->actions().isEmpty();
    miGeloeschtkennzeichen->menuAction()->setVisible(eintraege);
    miGeloeschtkennzeichen->menuAction()->setEnabled(eintraege);
}

void TfmAdresseD::miGeloeschtClick(int rolle)
{
    if (!CheckSaved())
        return;
    const int32_t id = GetAdresse()->fID;
    // Role and address flag change together.
    BeginTransaction();
    try {
        if (rolle == 0)
            rolleReaktivieren<TKunde>(id, &TBaseAdresseRow::fIst_Kunde);
        else if (rolle == 1)
            rolleReaktivieren<TLieferant>(id, &TBaseAdresseRow::fIst_Lieferant);
        else
            rolleReaktivieren<TInteressent>(id, &TBaseAdresseRow::fIst_Interessent);
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseAdresse::MakeKeyID(k, key, id);
    fMode = dmChange;
    dsDataSource->Load(k, key, false);
    dsDataSource->SetInsertAtSave(false);
}

void TfmAdresseD::Load()
{
    TFormBaseGeloeschtD::Load();
    if (fMode == dmNew || fMode == dmNewAndGoBack) {
        cbKunde->setChecked(fKundeChecked);
        cbLieferant->setChecked(fLieferantChecked);
        cbInteressent->setChecked(fInteressentChecked && !fKundeChecked);
        if (fLieferadresseChecked || fKundeChecked)
            GetAdresse()->fIst_Lieferadresse = true;
        dsDataSource->Refresh();
    }
}

void TfmAdresseD::rollenSeiten()
{
    const bool kunde = cbKunde->isChecked();
    pcAdresse->setTabVisible(pcAdresse->indexOf(tsKundenAdresse), kunde);
    pcAdresse->setTabVisible(pcAdresse->indexOf(tsLieferantenAdresse), cbLieferant->isChecked());
    pcAdresse->setTabVisible(pcAdresse->indexOf(tsInteressent), cbInteressent->isChecked() && !kunde);
    cbInteressent->setEnabled(!kunde);
    // A customer is its own delivery address.
    if (kunde)
        cbLieferadresse->setChecked(true);
    if (kunde || !GetAdresse() || GetAdresse()->fID != 0)
        cbLieferadresse->setEnabled(!kunde && GetAdresse() && GetAdresse()->fID == 0);
    miKuOPBearbeiten->setEnabled(kunde);
    miLiOPBearbeiten->setEnabled(cbLieferant->isChecked());
}

namespace {

// A role ticked again whose stored record is flagged deleted takes that record back.
template <class R>
void geloeschteRolleLaden(TMkDataSource* ds, int32_t adresseID)
{
    if (adresseID == 0 || !ds->insertAtSave())
        return;
    R r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyAdresseID(adresseID);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0)
        return;
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseKunde::MakeKeyAdresseID(k, key, adresseID);
    ds->Load(0, key, false);
    ds->SetInsertAtSave(false);
    ds->Refresh();
}

bool rolleAufgebenFragen(QCheckBox* box, bool gespeichert, const QString& frage)
{
    if (box->isChecked() || !gespeichert)
        return true;
    if (VtlMessageDlg(frage, mtConfirmation, mbYesNo, 0) == mrYes)
        return true;
    box->setChecked(true);
    return false;
}

} // namespace

void TfmAdresseD::cbKundeClick()
{
    TAdresse* a = GetAdresse();
    if (!rolleAufgebenFragen(cbKunde, a->fIst_Kunde, QStringLiteral("Sollen die Kundeninformationen gelöscht werden?")))
        return;
    if (cbKunde->isChecked()) {
        geloeschteRolleLaden<TKunde>(dsKunde, a->fID);
        TKunde* k = GetKunde();
        // A prospect becomes the customer: its currency and VAT id go with it.
        if (!a->fIst_Kunde && cbInteressent->isChecked()) {
            TInteressent* i = GetInteressent();
            dsInteressent->RestoreWoValidate();
            k->fWaehrung_1_ID = i->fWaehrung_1_ID;
            k->fZahlungsbed_ID = k->fZahlungsbed_ID ? k->fZahlungsbed_ID : 0;
            k->fAdresse_UIDNR_ID = i->fAdresse_UIDNR_ID;
            k->fMwst_Nation_ID = a->fNation_ID;
            edKuWaehrung->Anzeigen();
        }
        cbInteressent->setChecked(false);
        if (a->fIst_Interessent && !a->fIst_Kunde)
            cbInteressent->setChecked(false);
        pcAdresse->setCurrentWidget(tsKundenAdresse);
    } else if (a->fIst_Interessent) {
        cbInteressent->setChecked(true);
    }
    SetDirtyData(true);
    rollenSeiten();
    if (cbKunde->isChecked())
        pcAdresse->setCurrentWidget(tsKundenAdresse);
}

void TfmAdresseD::cbLieferantClick()
{
    TAdresse* a = GetAdresse();
    if (!rolleAufgebenFragen(cbLieferant, a->fIst_Lieferant, QStringLiteral("Sollen die Lieferanteninformationen gelöscht werden?")))
        return;
    if (cbLieferant->isChecked()) {
        geloeschteRolleLaden<TLieferant>(dsLieferant, a->fID);
        // The vendor takes the customer's VAT id.
        if (GetLieferant()->fAdresse_UIDNR_ID == 0)
            GetLieferant()->fAdresse_UIDNR_ID = GetKunde()->fAdresse_UIDNR_ID;
    }
    SetDirtyData(true);
    rollenSeiten();
    if (cbLieferant->isChecked())
        pcAdresse->setCurrentWidget(tsLieferantenAdresse);
}

void TfmAdresseD::cbInteressentClick()
{
    TAdresse* a = GetAdresse();
    if (!rolleAufgebenFragen(cbInteressent, a->fIst_Interessent, QStringLiteral("Sollen die Interessenteninformationen gelöscht werden?")))
        return;
    if (cbInteressent->isChecked())
        geloeschteRolleLaden<TInteressent>(dsInteressent, a->fID);
    SetDirtyData(true);
    rollenSeiten();
}

void TfmAdresseD::Validate()
{
    TFormBaseGeloeschtD::Validate();
    const int32_t id = GetAdresse()->fID;
    auto fehler = [this](QWidget* seite, QWidget* feldCtrl, const QString& text) {
        pcAdresse->setCurrentWidget(seite);
        EValidationViolation::CreateAndRaise(text, 0, feldCtrl);
    };
    auto kontoPruefen = [&](QCheckBox* box, QLineEdit* ed, QWidget* seite, bool kunde) {
        if (!box->isChecked())
            return;
        const QString t = ed->text().trimmed();
        if (t.isEmpty())
            fehler(seite, ed, labelName(ed) + QStringLiteral(" darf nicht leer sein."));
        if (t.toUpper() != kAuto && (kunde ? ktonrVergeben<TBaseKunde>(t, id) : ktonrVergeben<TBaseLieferant>(t, id)))
            fehler(seite, ed, labelName(ed) + QStringLiteral(" existiert bereits."));
    };
    kontoPruefen(cbKunde, edKuKtonr, tsKundenAdresse, true);
    if (cbKunde->isChecked() && edKuWaehrung->edit->text().trimmed().isEmpty())
        fehler(tsKundenAdresse, edKuWaehrung->edit, QStringLiteral("Währung darf nicht leer sein."));
    kontoPruefen(cbLieferant, edLiKtonr, tsLieferantenAdresse, false);
    if (cbLieferant->isChecked() && edLiWaehrung->edit->text().trimmed().isEmpty())
        fehler(tsLieferantenAdresse, edLiWaehrung->edit, QStringLiteral("Währung darf nicht leer sein."));
    if (cbInteressent->isChecked() && !cbKunde->isChecked() && edInWaehrung->edit->text().trimmed().isEmpty())
        fehler(tsInteressent, edInWaehrung->edit, QStringLiteral("Währung darf nicht leer sein."));
}

void TfmAdresseD::speichern()
{
    dsDataSource->Restore();
    auto rolle = [](TMkDataSource* ds, QCheckBox* box, TStammVerweis* w, TStammVerweis* zb) {
        TAdresseRolle r;
        r.rec = ds->GetDataRec();
        r.gewaehlt = box->isChecked();
        r.neu = ds->insertAtSave();
        if (r.gewaehlt) {
            for (TStammVerweis* v : {w, zb})
                if (v && v->edit->isModified())
                    v->Aufloesen(false);
            ds->RestoreWoValidate();
            for (TStammVerweis* v : {w, zb})
                if (v)
                    v->Schreiben();
        }
        return r;
    };
    TAdresseRollen r;
    r.adresse = GetAdresse();
    r.adresseNeu = dsDataSource->insertAtSave();
    r.kunde = rolle(dsKunde, cbKunde, edKuWaehrung, edKuZahlungsbed);
    r.lieferant = rolle(dsLieferant, cbLieferant, edLiWaehrung, edLiZahlungsbed);
    r.interessent = rolle(dsInteressent, cbInteressent, edInWaehrung, nullptr);
    if (r.kunde.gewaehlt)
        kontoSchreiben(dsKunde, edKuKtonr);
    if (r.lieferant.gewaehlt)
        kontoSchreiben(dsLieferant, edLiKtonr);
    // The records check themselves (payment terms, currency) before anything is written.
    for (const TAdresseRolle* x : {&r.kunde, &r.lieferant, &r.interessent})
        if (x->gewaehlt)
            x->rec->ValidateEx();
    AdresseRollenSchreiben(r);
    dsDataSource->SetInsertAtSave(false);
    dsKunde->SetInsertAtSave(r.kunde.neu);
    dsLieferant->SetInsertAtSave(r.lieferant.neu);
    dsInteressent->SetInsertAtSave(r.interessent.neu);
}

void TfmAdresseD::Save()
{
    bool wiederholt = false;
    for (;;) {
        try {
            speichern();
            return;
        } catch (const EMkError& e) {
            if (e.GetStatus() == 5)
                throw EValidationViolation(QStringLiteral("%1 existiert bereits.").arg(GetAdresse()->IdText()));
            // Changed by another user since it was read: read again and save once more.
            if (e.GetStatus() != 80 || wiederholt)
                throw;
            wiederholt = true;
            AbortTransaction();
            ReRead();
            BeginTransaction();
        }
    }
}

void TfmAdresseD::DoSave()
{
    // A failed save leaves every role as new or stored as it was before.
    const bool ku = dsKunde->insertAtSave(), li = dsLieferant->insertAtSave(), in = dsInteressent->insertAtSave();
    try {
        TFormBaseGeloeschtD::DoSave();
    } catch (...) {
        dsKunde->SetInsertAtSave(ku);
        dsLieferant->SetInsertAtSave(li);
        dsInteressent->SetInsertAtSave(in);
        throw;
    }
    // The accounts handed out are shown; a role given up is gone from the form.
    TAdresse* a = GetAdresse();
    TAdresse gelesen;
    gelesen.GetPB()->SetStatusFilter({4});
    gelesen.SetKeyID(a->fID);
    gelesen.GetPB()->Curr();
    if (gelesen.GetPB()->status() != 0)
        return;
    fLaden = true;
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseAdresse::MakeKeyID(k, key, a->fID);
    const TDetailMode alt = fMode;
    fMode = dmChange;
    dsDataSource->Load(k, key, false);
    dsDataSource->SetInsertAtSave(false);
    dsDataSource->Refresh();
    fMode = alt == dmNew ? dmChange : alt;
    fLaden = false;
}

bool TfmAdresseD::gespeichert()
{
    if (GetAdresse()->fID != 0 && !dsDataSource->insertAtSave())
        return true;
    return CheckSaved() && GetAdresse()->fID != 0;
}

void TfmAdresseD::nbAnsprechpartnerClick()
{
    if (gespeichert())
        AnsprechpartnerZeigen(*GetAdresse(), this);
}

void TfmAdresseD::nbNotizenClick()
{
    if (!gespeichert())
        return;
    std::unique_ptr<TfmNotizD> n(TFormBaseDetail::CreateForParent<TfmNotizD>(this, nullptr));
    n->SetfuerAdresse(GetAdresse());
    n->ShowData(dmNewAndGoBack);
}

void TfmAdresseD::miBankverbindungenClick()
{
    if (gespeichert())
        AdresseBankenZeigen(*GetAdresse(), this);
}

void TfmAdresseD::miUIDNummernClick()
{
    if (!gespeichert())
        return;
    std::unique_ptr<TfmAdresseUidnrB> b(TFormBaseBrowse::CreateAsSelect<TfmAdresseUidnrB>(this, bsBrowse));
    b->FfuerKunde = cbKunde->isChecked();
    b->FfuerLieferant = cbLieferant->isChecked();
    b->SetFuerAdresse(GetAdresse());
    b->ShowModalAndBrowse(QRect());
}

void TfmAdresseD::miOPBearbeitenClick(bool kunde)
{
    if (!gespeichert())
        return;
    TKonto* k = kunde ? GetKunde()->LKonto() : GetLieferant()->LKonto();
    if (!k)
        throw Exception(QStringLiteral("Das Konto existiert nicht."));
    AdresseOPBearbeiten(k->fID, this);
}
