#include "app/exchange/forms/FBuchungsjahrKopieD.h"

#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/services/DialogKnoepfe.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QIntValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace {

bool MandantLesen(DFibuKl::TMandant& m, const QString& code)
{
    bool ok = false;
    const int nr = code.trimmed().toInt(&ok);
    if (!ok)
        return false;
    m.GetPB()->SetStatusFilter({4});
    m.SetKeyCode(nr);
    m.GetPB()->Get(5);
    return m.GetPB()->status() == 0;
}

bool JahrLesen(TBuchungsjahr& bj, const QComboBox* box)
{
    const int32_t id = box->currentData().toInt();
    if (id == 0)
        return false;
    bj.GetPB()->SetStatusFilter({4});
    bj.SetKeyID(id);
    bj.GetPB()->Curr();
    return bj.GetPB()->status() == 0;
}

} // namespace

TfmBuchungsjahrKopieD::TfmBuchungsjahrKopieD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmBuchungsjahrKopieD"));
    SetCaption(QStringLiteral("Buchungsjahr(e) kopieren"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    haupt->addLayout(f);
    edVonBuchungsjahr = new QComboBox(this);
    edVonBuchungsjahr->setObjectName(QStringLiteral("edVonBuchungsjahr"));
    edBisBuchungsjahr = new QComboBox(this);
    edBisBuchungsjahr->setObjectName(QStringLiteral("edBisBuchungsjahr"));
    f->addRow(QStringLiteral("Von-Buchungsjahr:"), edVonBuchungsjahr);
    f->addRow(QStringLiteral("Bis-Buchungsjahr:"), edBisBuchungsjahr);
    auto* zeile = new QWidget(this);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edMandantCode = new QLineEdit(zeile);
    edMandantCode->setObjectName(QStringLiteral("edMandantCode"));
    edMandantCode->setValidator(new QIntValidator(0, 999999, edMandantCode));
    edMandantCode->setMaximumWidth(80);
    edMandantBez = new QLabel(zeile);
    edMandantBez->setObjectName(QStringLiteral("edMandantBez"));
    hl->addWidget(edMandantCode);
    hl->addWidget(edMandantBez, 1);
    auto* l = new QLabel(QStringLiteral("Ziel-Mandant:"), this);
    l->setBuddy(edMandantCode);
    f->addRow(l, zeile);
    connect(edMandantCode, &QLineEdit::textChanged, this, [this] { mandantZeigen(); });

    auto* g = new QGridLayout;
    haupt->addLayout(g);
    const auto box = [this](const char* name, const char* text, bool an) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(an);
        return c;
    };
    cbPersonen = box("cbPersonen", "Personenkonten", true);
    cbKoreStamm = box("cbKoreStamm", "Kostenrechnung Stammdaten", true);
    cbsachGld = box("cbsachGld", "Bilanz, G.u.V., Kennzahlen", true);
    cbKoreGld = box("cbKoreGld", "Kostenrechnung Gliederungen", true);
    cbBWA = box("cbBWA", "BWA", false);
    cbBewegungen = box("cbBewegungen", "Bewegungsdaten (Buchungen, Kore, OP)", true);
    cbNurOffene = box("cbNurOffene", "Nur offene OP'S", false);
    cbAfa = box("cbAfa", "Anlagegüter", true);
    cbPostleitzahl = box("cbPostleitzahl", "Alle Postleitzahlen", true);
    cbBank = box("cbBank", "Alle Banken", true);
    cbAutoSichern = box("cbAutoSichern", "Schnellsicherung erstellen", false);
    cbKopieLoeschen = box("cbKopieLoeschen", "Kopie wieder löschen", false);
    cbKopieLoeschen->setEnabled(false);
    rbKontenMitBewegungen = new QRadioButton(QStringLiteral("Konten mit Bewegungen"), this);
    rbKontenMitBewegungen->setObjectName(QStringLiteral("rbKontenMitBewegungen"));
    rbAlleKonten = new QRadioButton(QStringLiteral("Alle Konten"), this);
    rbAlleKonten->setObjectName(QStringLiteral("rbAlleKonten"));
    rbAlleKonten->setChecked(true);
    auto* konten = new QButtonGroup(this);
    konten->addButton(rbKontenMitBewegungen);
    konten->addButton(rbAlleKonten);
    int i = 0;
    for (QWidget* w : std::initializer_list<QWidget*> {cbPersonen, rbKontenMitBewegungen, rbAlleKonten, cbKoreStamm, cbKoreGld, cbBWA,
                                                       cbsachGld, cbBewegungen, cbNurOffene, cbAfa, cbPostleitzahl, cbBank,
                                                       cbAutoSichern, cbKopieLoeschen}) {
        g->addWidget(w, i % 7, i / 7);
        ++i;
    }
    ConnectGuarded(cbKoreStamm, &QCheckBox::clicked, [this] { kostenrechnungGeklickt(); });
    ConnectGuarded(cbBewegungen, &QCheckBox::clicked, [this] { bewegungenGeklickt(); });
    ConnectGuarded(cbAfa, &QCheckBox::clicked, [this] { bewegungenGeklickt(); });
    ConnectGuarded(cbNurOffene, &QCheckBox::clicked, [this] { nurOffeneGeklickt(); });
    ConnectGuarded(cbAutoSichern, &QCheckBox::clicked, [this] {
        cbKopieLoeschen->setEnabled(cbAutoSichern->isChecked());
        if (!cbAutoSichern->isChecked())
            cbKopieLoeschen->setChecked(false);
    });

    OkAbbrechenAnfuegen(this, haupt);
    SetMode(dmChange);
    activeControls->activeAtChange = edVonBuchungsjahr;
    jahreFuellen();
    // The dialog starts as "movement data" leaves it.
    bewegungenGeklickt();
}

void TfmBuchungsjahrKopieD::FormShow()
{
    TFormBaseDetail::FormShow();
    edVonBuchungsjahr->setFocus();
}

void TfmBuchungsjahrKopieD::jahreFuellen()
{
    for (QComboBox* b : {edVonBuchungsjahr, edBisBuchungsjahr})
        b->clear();
    std::vector<std::tuple<double, int32_t, QString>> jahre;
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre.emplace_back(bj.LBis_Datum().DatePart(), bj.fID, TBuchungsjahr::LBuchungsjahrVonBis(&bj));
    std::sort(jahre.begin(), jahre.end());
    const int32_t aktuell = AktBuchungsJahr ? AktBuchungsJahr->fID : 0;
    for (const auto& [ende, id, text] : jahre) {
        for (QComboBox* b : {edVonBuchungsjahr, edBisBuchungsjahr}) {
            b->addItem(text, id);
            if (id == aktuell)
                b->setCurrentIndex(b->count() - 1);
        }
    }
}

void TfmBuchungsjahrKopieD::kostenrechnungGeklickt()
{
    const bool an = cbKoreStamm->isChecked();
    for (QCheckBox* c : {cbKoreGld, cbBWA}) {
        c->setEnabled(an);
        if (!an)
            c->setChecked(false);
    }
}

void TfmBuchungsjahrKopieD::bewegungenGeklickt()
{
    if (cbBewegungen->isChecked()) {
        cbNurOffene->setEnabled(false);
        cbNurOffene->setChecked(false);
        for (QCheckBox* c : {cbKoreStamm, cbPersonen}) {
            c->setEnabled(false);
            c->setChecked(true);
        }
        rbKontenMitBewegungen->setEnabled(true);
        rbAlleKonten->setEnabled(true);
        kostenrechnungGeklickt();
        return;
    }
    cbNurOffene->setEnabled(true);
    cbKoreStamm->setEnabled(true);
    cbPersonen->setEnabled(!cbNurOffene->isChecked());
    rbKontenMitBewegungen->setEnabled(cbNurOffene->isChecked());
    rbAlleKonten->setEnabled(cbNurOffene->isChecked());
    if (!cbNurOffene->isChecked())
        rbAlleKonten->setChecked(true);
}

void TfmBuchungsjahrKopieD::nurOffeneGeklickt()
{
    if (cbNurOffene->isChecked()) {
        cbPersonen->setEnabled(false);
        cbPersonen->setChecked(true);
        rbKontenMitBewegungen->setEnabled(true);
        rbAlleKonten->setEnabled(true);
        return;
    }
    cbPersonen->setEnabled(!cbBewegungen->isChecked());
    rbKontenMitBewegungen->setEnabled(cbBewegungen->isChecked());
    rbAlleKonten->setEnabled(cbBewegungen->isChecked());
    if (!cbBewegungen->isChecked())
        rbAlleKonten->setChecked(true);
}

void TfmBuchungsjahrKopieD::mandantZeigen()
{
    DFibuKl::TMandant m;
    edMandantBez->setText(MandantLesen(m, edMandantCode->text()) ? m.LMatchcode().trimmed() : QString());
}

void TfmBuchungsjahrKopieD::Validate()
{
    TBuchungsjahr von, bis;
    if (JahrLesen(von, edVonBuchungsjahr) && JahrLesen(bis, edBisBuchungsjahr) && bis.LBis_Datum() < von.LBis_Datum())
        throw EValidationViolation(QStringLiteral("Von-Buchungsjahr muss vor dem Bis-Buchungsjahr sein!"));
}

void TfmBuchungsjahrKopieD::Save()
{
    TBuchungsjahr von, bis;
    DFibuKl::TMandant m;
    if (!JahrLesen(von, edVonBuchungsjahr) || !JahrLesen(bis, edBisBuchungsjahr) || edMandantCode->text().trimmed().isEmpty())
        throw EValidationViolation(QStringLiteral("Von-, Bis-Buchungsjahr und Mandant dürfen nicht leer sein!"));
    if (!MandantLesen(m, edMandantCode->text()))
        throw EValidationViolation(QStringLiteral("Mandant %1 ist nicht vorhanden!").arg(edMandantCode->text().trimmed()));
    TBuchungsjahrKopie probe;
    probe.SnewMandant(m);
    if (QFileInfo::exists(probe.NewPath()))
        throw EValidationViolation(QStringLiteral("Mandantenverzeichnis existiert bereits!"));
}

void TfmBuchungsjahrKopieD::Uebernehmen(TBuchungsjahrKopie& job) const
{
    TBuchungsjahr von, bis;
    DFibuKl::TMandant m;
    if (JahrLesen(von, edVonBuchungsjahr))
        job.SVonBJ(von);
    if (JahrLesen(bis, edBisBuchungsjahr))
        job.SBisBJ(bis);
    if (MandantLesen(m, edMandantCode->text()))
        job.SnewMandant(m);
    job.mitPersonen = cbPersonen->isChecked();
    job.mitKostenrechnung = cbKoreStamm->isChecked();
    job.mitSachkontoGliederungen = cbsachGld->isChecked();
    job.mitKoreGliederungen = cbKoreGld->isChecked();
    job.mitBWA = cbBWA->isChecked() ? bkBWACopyNewGUID : bkBWANoCopy;
    job.mitBewegungen = cbBewegungen->isChecked();
    job.mitNurOffeneOP = cbNurOffene->isChecked();
    job.mitAllenPersonen = rbAlleKonten->isChecked();
    job.mitAfa = cbAfa->isChecked();
    job.mitPLZStamm = cbPostleitzahl->isChecked();
    job.mitBankStamm = cbBank->isChecked();
    job.nachherLoeschen = cbKopieLoeschen->isChecked();
}

void TfmBuchungsjahrKopieD::OhneSchnellsicherung()
{
    for (QCheckBox* c : {cbAutoSichern, cbKopieLoeschen}) {
        c->setChecked(false);
        c->setEnabled(false);
    }
}

namespace FBuchungsjahrKopieD {

void Ausfuehren(const TFenster& fenster)
{
    if (fenster.alleFensterSchliessbar && !fenster.alleFensterSchliessbar())
        return;
    TBuchungsjahrKopie job;
    bool sichern = false;
    {
        std::unique_ptr<TfmBuchungsjahrKopieD> d(TFormBase::CreateForm<TfmBuchungsjahrKopieD>());
        if (!fenster.schnellSichern)
            d->OhneSchnellsicherung();
        if (d->ShowModal() != mrOk)
            return;
        d->Uebernehmen(job);
        sichern = d->cbAutoSichern->isChecked() && fenster.schnellSichern;
    }
    if (sichern)
        job.OnSchnellSicher = fenster.schnellSichern;
    job.MandantSchliessen = fenster.mandantSchliessen;
    job.MandantOeffnen = fenster.mandantOeffnen;
    job.SaldenSchnellNeuBerechnen = fenster.saldenSchnellNeuBerechnen;
    job.RootGUIDsNeuVergeben = fenster.rootGUIDsNeuVergeben;
    if (fenster.alleFensterSchliessen)
        fenster.alleFensterSchliessen();
    try {
        job.Start();
    } catch (...) {
        if (fenster.titelAktualisieren)
            fenster.titelAktualisieren();
        throw;
    }
    if (fenster.titelAktualisieren)
        fenster.titelAktualisieren();
    if (!job.NichtKopierteDateien().isEmpty())
        UiServices().MessageDlg(QStringLiteral("Diese Belegdateien wurden nicht kopiert:\r\n")
                                    + job.NichtKopierteDateien().join(QStringLiteral("\r\n")),
                                mtWarning, mbOKOnly, 0);
    UiServices().MessageBox(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"),
                            QString(), MB_OK | MB_ICONINFORMATION);
}

} // namespace FBuchungsjahrKopieD
