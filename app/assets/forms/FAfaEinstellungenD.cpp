#include "app/assets/forms/FAfaEinstellungenD.h"

#include "app/assets/forms/AfaFormsInstallieren.h"
#include "app/services/AfterTransaction.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

QString ktonrZuID(int32_t id)
{
    if (id == 0)
        return QString();
    TBaseSachkonto s;
    s.SetKeyID(id);
    s.GetPB()->SetStatusFilter({4, 9});
    s.GetPB()->Curr();
    return s.GetPB()->status() == 0 ? s.LKtonr().trimmed() : QString();
}

// A document type by its code (a number) or its short name (any other text).
int32_t belegartZuText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    TBaseBelegart b;
    int8_t k = 0;
    TKeyBuffer key {};
    bool zahl = false;
    const int code = t.toInt(&zahl);
    if (zahl)
        TBaseBelegart::MakeKeyCode(k, key, code);
    else
        TBaseBelegart::MakeKeyMatchcode(k, key, t.toUpper());
    b.GetPB()->SetKeyNo(k);
    b.GetPB()->keyBuffer() = key;
    b.GetPB()->SetStatusFilter({4, 9});
    b.GetPB()->Curr();
    if (b.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Belegart ") + t + QStringLiteral(" nicht gefunden!"));
    return b.fID;
}

void neuLesen(TMandanteinstellungen& e)
{
    e.SetKey();
    e.GetPB()->SetStatusFilter({4});
    e.GetPB()->Get(5);
}

QRadioButton* paar(QWidget* parent, QFormLayout* f, const QString& titel, const char* nein, const char* ja, QRadioButton*& rbJa)
{
    auto* box = new QWidget(parent);
    auto* hl = new QHBoxLayout(box);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* rbNein = new QRadioButton(QStringLiteral("nein"), box);
    rbNein->setObjectName(QString::fromLatin1(nein));
    rbJa = new QRadioButton(QStringLiteral("ja"), box);
    rbJa->setObjectName(QString::fromLatin1(ja));
    auto* gruppe = new QButtonGroup(box);
    gruppe->addButton(rbNein);
    gruppe->addButton(rbJa);
    hl->addWidget(rbNein);
    hl->addWidget(rbJa);
    hl->addStretch();
    f->addRow(titel, box);
    return rbNein;
}

} // namespace

TfmAfaEinstellungenD::TfmAfaEinstellungenD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAfaEinstellungenD"));
    SetCaption(QStringLiteral("AfA-Einstellungen"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    rbGroschenNein = paar(this, f, QStringLiteral("&Groschenausgleich"), "rbGroschenNein", "rbGroschenJa", rbGroschenJa);
    const auto text = [this, f](QLineEdit*& e, const char* name, const char* titel, int max) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(max);
        f->addRow(QString::fromUtf8(titel), e);
    };
    const auto zahl = [this, f](TMkNumericEdit*& e, const char* name, const char* titel, int nachkomma) {
        e = new TMkNumericEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDecimalLen(nachkomma);
        e->SetSigned(false);
        f->addRow(QString::fromUtf8(titel), e);
    };
    text(edInventarNrFormat, "edInventarNrFormat", "Auto-&Inventarnummer: Format:", 46);
    zahl(edLastInventarNr, "edLastInventarNr", "Nummer:", 0);
    rbKstNein = paar(this, f, QStringLiteral("&Kostenstelle"), "rbKstNein", "rbKstJa", rbKstJa);
    zahl(edSteuerbeguenstigung, "edSteuerbeguenstigung", "&Steuerbegünstigung: %", 2);
    auto* ziffern = new QWidget(this);
    auto* zl = new QHBoxLayout(ziffern);
    zl->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        cbZiffer[i] = new QCheckBox(QStringLiteral("%1:").arg(i), ziffern);
        cbZiffer[i]->setObjectName(QStringLiteral("cbZiffer%1").arg(i));
        zl->addWidget(cbZiffer[i]);
    }
    f->addRow(QStringLiteral("Sachkontonummer - Anzeige für Anlagegüter"), ziffern);
    edStartDatum = new TMkDateEdit(this);
    edStartDatum->setObjectName(QStringLiteral("edStartDatum"));
    edStartDatum->SetEmptyDate(true);
    f->addRow(QStringLiteral("Berechnungs&startdatum:"), edStartDatum);
    edAbschlussDatum = new TMkDateEdit(this);
    edAbschlussDatum->setObjectName(QStringLiteral("edAbschlussDatum"));
    edAbschlussDatum->SetEmptyDate(true);
    f->addRow(QStringLiteral("Bilanz-&Abschlussdatum:"), edAbschlussDatum);
    text(edAbschreibungsKonto, "edAbschreibungsKonto", "Abschreibungskonto:", 12);
    text(edAbschreibungsKontoGWG, "edAbschreibungsKontoGWG", "Abschreibungskonto für GWG:", 12);
    text(edDegrKonto, "edDegrKonto", "Konto für degressive AfA:", 12);
    text(edUnterjaehrigKonto, "edUnterjaehrigKonto", "Kalk. Anlagenkonto:", 12);
    text(edBelegart, "edBelegart", "Belegart:", 20);
    edErinnerungswert = new TMkNumericEdit(this);
    edErinnerungswert->setObjectName(QStringLiteral("edErinnerungswert"));
    edErinnerungswert->SetDecimalLen(2);
    edErinnerungswert->SetSigned(false);
    lbErinnerungswert = new QLabel(QStringLiteral("Erinnerungswert:"), this);
    f->addRow(lbErinnerungswert, edErinnerungswert);
    haupt->addLayout(f);
    cbGWGSofortAbgang = new QCheckBox(QStringLiteral("GWG: Abgang im 1. Jahr"), this);
    cbGWGSofortAbgang->setObjectName(QStringLiteral("cbGWGSofortAbgang"));
    cbJahrRunden = new QCheckBox(QStringLiteral("AfA Jahresbetrag auf Halbjahre aufteilen"), this);
    cbJahrRunden->setObjectName(QStringLiteral("cbJahrRunden"));
    cbErfassungAnzeigen = new QCheckBox(QStringLiteral("Neuanlage aus Buchungserfassung öffnen"), this);
    cbErfassungAnzeigen->setObjectName(QStringLiteral("cbErfassungAnzeigen"));
    for (QCheckBox* c : {cbGWGSofortAbgang, cbJahrRunden, cbErfassungAnzeigen})
        haupt->addWidget(c);
    AfaFenster::OkAbbrechen(this, haupt, QStringLiteral("OK"), nbOK, nbCancel);
    // An empty start date is the first day of the oldest fiscal year.
    ConnectGuarded(edStartDatum, &QLineEdit::editingFinished, [this] {
        if (edStartDatum->GetAsDateTime() == NullDateTime)
            edStartDatum->SetAsDateTime(TBuchungsjahr::AeltestesBuchungsjahr(true));
    });
    activeControls->activeAtChange = edStartDatum;
}

void TfmAfaEinstellungenD::Load()
{
    TMandantDivEinstRec* e = MandantDivEinstellung;
    if (!e)
        return;
    const bool vorhanden = AfaFenster::AnlagenVorhanden();
    // The start date is fixed once assets are entered.
    edStartDatum->setEnabled(!vorhanden);
    FErinnerungsCentAktiv = !vorhanden;
    rbGroschenJa->setChecked(e->LAFA_GroschenAusgleich());
    rbGroschenNein->setChecked(!e->LAFA_GroschenAusgleich());
    edInventarNrFormat->setText(e->LAfa_InventarNrFormat().trimmed());
    edLastInventarNr->SetAsLongint(e->LAFA_LastInventarNr());
    rbKstJa->setChecked(e->LAFA_Kostenstelle());
    rbKstNein->setChecked(!e->LAFA_Kostenstelle());
    edSteuerbeguenstigung->SetAsCurrency(e->LAFA_Steuerbeguenstigung());
    const bool ziffern[10] = {e->LAFA_KtonrErsteZiffer0(), e->LAFA_KtonrErsteZiffer1(), e->LAFA_KtonrErsteZiffer2(),
                              e->LAFA_KtonrErsteZiffer3(), e->LAFA_KtonrErsteZiffer4(), e->LAFA_KtonrErsteZiffer5(),
                              e->LAFA_KtonrErsteZiffer6(), e->LAFA_KtonrErsteZiffer7(), e->LAFA_KtonrErsteZiffer8(),
                              e->LAFA_KtonrErsteZiffer9()};
    for (int i = 0; i < 10; ++i)
        cbZiffer[i]->setChecked(ziffern[i]);
    edStartDatum->SetAsDateTime(e->LAFA_StartDatum());
    edAbschlussDatum->SetAsDateTime(e->LAFA_AbschlussDatum());
    edAbschreibungsKonto->setText(ktonrZuID(e->LDefaultAfaAbschreibungsKonto_ID()));
    edAbschreibungsKontoGWG->setText(ktonrZuID(e->LDefaultAfaAbschreibungsKontoGWG_ID()));
    edDegrKonto->setText(ktonrZuID(e->LDefaultAfaDegrAbschreibungsKonto_ID()));
    edUnterjaehrigKonto->setText(ktonrZuID(e->LUnterjaehrigAfaKonto_ID()));
    TBaseBelegart b;
    b.SetKeyID(e->LAfaBuchungsBelegart_ID());
    b.GetPB()->SetStatusFilter({4, 9});
    b.GetPB()->Curr();
    edBelegart->setText(e->LAfaBuchungsBelegart_ID() && b.GetPB()->status() == 0 ? QString::number(b.fCode) : QString());
    edErinnerungswert->SetAsCurrency(e->LAFA_Erinnerungswert());
    // A memo value is offered while no asset exists, or when one is set.
    const bool erinnerung = FErinnerungsCentAktiv || e->LAFA_Erinnerungswert() != Currency();
    edErinnerungswert->setVisible(erinnerung);
    lbErinnerungswert->setVisible(erinnerung);
    cbGWGSofortAbgang->setChecked(e->LAFA_GWGSofortAbgang());
    cbJahrRunden->setChecked(e->LAFA_BuchwertRundung_AufJAHR());
    OrigJahrRunden = e->LAFA_BuchwertRundung_AufJAHR();
    cbErfassungAnzeigen->setChecked(MandantDivEinstellung2 && MandantDivEinstellung2->LAnlagegutErfassungAnzeigen());
}

void TfmAfaEinstellungenD::Save()
{
    if (!MandantDivEinstellung)
        return;
    // Read again, so that what this window does not show keeps its stored value.
    auto gelesen = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    TMandantDivEinstRec& e = *gelesen;
    e.SAFA_GroschenAusgleich(rbGroschenJa->isChecked());
    e.SAfa_InventarNrFormat(edInventarNrFormat->text());
    e.SAFA_LastInventarNr(edLastInventarNr->GetAsLongint());
    e.SAFA_Kostenstelle(rbKstJa->isChecked());
    e.SAFA_Steuerbeguenstigung(edSteuerbeguenstigung->GetAsCurrency());
    e.SAFA_KtonrErsteZiffer0(cbZiffer[0]->isChecked());
    e.SAFA_KtonrErsteZiffer1(cbZiffer[1]->isChecked());
    e.SAFA_KtonrErsteZiffer2(cbZiffer[2]->isChecked());
    e.SAFA_KtonrErsteZiffer3(cbZiffer[3]->isChecked());
    e.SAFA_KtonrErsteZiffer4(cbZiffer[4]->isChecked());
    e.SAFA_KtonrErsteZiffer5(cbZiffer[5]->isChecked());
    e.SAFA_KtonrErsteZiffer6(cbZiffer[6]->isChecked());
    e.SAFA_KtonrErsteZiffer7(cbZiffer[7]->isChecked());
    e.SAFA_KtonrErsteZiffer8(cbZiffer[8]->isChecked());
    e.SAFA_KtonrErsteZiffer9(cbZiffer[9]->isChecked());
    e.SAFA_StartDatum(edStartDatum->GetAsDateTime());
    e.SAFA_AbschlussDatum(edAbschlussDatum->GetAsDateTime());
    e.SDefaultAfaAbschreibungsKonto_ID(AfaFenster::SachkontoZuNummer(edAbschreibungsKonto->text()));
    e.SDefaultAfaAbschreibungsKontoGWG_ID(AfaFenster::SachkontoZuNummer(edAbschreibungsKontoGWG->text()));
    e.SDefaultAfaDegrAbschreibungsKonto_ID(AfaFenster::SachkontoZuNummer(edDegrKonto->text()));
    e.SUnterjaehrigAfaKonto_ID(AfaFenster::SachkontoZuNummer(edUnterjaehrigKonto->text()));
    e.SAfaBuchungsBelegart_ID(belegartZuText(edBelegart->text()));
    e.SAFA_Erinnerungswert(edErinnerungswert->GetAsCurrency());
    e.SAFA_GWGSofortAbgang(cbGWGSofortAbgang->isChecked());
    e.SAFA_BuchwertRundung_AufJAHR(cbJahrRunden->isChecked());
    RunInTransaction([&] { e.GetPB()->Update(); });
    neuLesen(*MandantDivEinstellung);
    if (MandantDivEinstellung2) {
        auto gelesen2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        gelesen2->SAnlagegutErfassungAnzeigen(cbErfassungAnzeigen->isChecked());
        RunInTransaction([&] { gelesen2->GetPB()->Update(); });
        neuLesen(*MandantDivEinstellung2);
    }
    if (cbJahrRunden->isChecked() == OrigJahrRunden)
        return;
    const TDateTime ab = e.LAFA_AbschlussDatum() != NullDateTime ? TDateTime(double(e.LAFA_AbschlussDatum()) + 1.0) : e.LAFA_StartDatum();
    if (VtlMessageDlg(cbJahrRunden->text() + QStringLiteral(" hat sich geändert. Abschreibung ab ")
                          + ab.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" neu Rechnen?\r\nAlle anderen ")
                          + QApplication::applicationName() + QStringLiteral(" Benutzer müssen den Mandanten verlassen!"),
                      mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    // The exclusive lock is held while every asset is recomputed, so no one edits an asset
    // meanwhile; the task runs when its transaction ends.
    GlbTaetigkeitsMgr().DBSperren(QStringLiteral("AFA Neu Rechnen"));
    const auto frei = qScopeGuard([] { GlbTaetigkeitsMgr().DBEntSperren(); });
    RunInTransaction([] { GlbAfterTransactionMgr().AddAfterTransaction(QStringLiteral("AfaNeuRechnenAfa"), QStringList()); });
}

bool AfaEinstellungenBearbeiten()
{
    std::unique_ptr<TfmAfaEinstellungenD> d(TFormBase::CreateForm<TfmAfaEinstellungenD>());
    if (TFormBase* main = Application().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    return d->ShowData(dmChange) == mrOk;
}
