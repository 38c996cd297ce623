#include "app/bwa/FDruckenEAGliederungD.h"

#include "app/bwa/DatumFeld.h"
#include "app/bwa/BuchungsjahrWahl.h"

#include "app/evaluation/EAGliederungDruck.h"
#include "app/evaluation/EAGliederungValidator.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/structureeditors/FEAGliederungEditD.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFormular.h"

#include "report/forms/StandardForms.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/utils/Rtl.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The root record of a structure, read by its key; none when it is no root of that kind.
std::unique_ptr<TEAGliederung> wurzel(TEAGliederungArt art, int32_t code)
{
    auto g = std::make_unique<TEAGliederung>();
    g->GetPB()->SetStatusFilter({4, 9});
    g->SetKeyCode(art, code, true);
    g->GetPB()->Curr();
    if (g->GetPB()->status() != 0 || !g->fIstRoot || g->LArt_Nr() != art)
        return nullptr;
    return g;
}

} // namespace

TfmBaseDruckenEAGliederungD::TfmBaseDruckenEAGliederungD(QWidget* owner) : TFormBase(owner)
{
    auto* vl = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    vl->addLayout(g);
    int r = 0;
    const auto feld = [&](const QString& text, auto*& e, const char* name) {
        e = new std::remove_reference_t<decltype(*e)>(this);
        e->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(text, this);
        l->setBuddy(e);
        g->addWidget(l, r, 0);
        g->addWidget(e, r, 1);
        return l;
    };
    feld(QStringLiteral("&Formular:"), edFormular, "edFormular");
    lbFormular = new QLabel(this);
    lbFormular->setObjectName(QStringLiteral("lbFormular"));
    g->addWidget(lbFormular, r++, 2, 1, 2);
    feld(QStringLiteral("&Gliederung:"), edEAGliederung, "edEAGliederung");
    edEAGliederungBez = new QLabel(this);
    edEAGliederungBez->setObjectName(QStringLiteral("edEAGliederungBez"));
    g->addWidget(edEAGliederungBez, r++, 2, 1, 2);

    // The fiscal year is chosen in its list; it sets the period.
    fJahrZeile = feld(QStringLiteral("&Buchungsjahr:"), edBuchungsjahr, "edBuchungsjahr");
    edBuchungsjahr->setReadOnly(true);
    nbBuchungsjahr = new QPushButton(QStringLiteral("..."), this);
    nbBuchungsjahr->setObjectName(QStringLiteral("nbBuchungsjahr"));
    g->addWidget(nbBuchungsjahr, r++, 2);

    auto* periode = new QWidget(this);
    fPeriodeZeile = periode;
    auto* pl = new QHBoxLayout(periode);
    pl->setContentsMargins(0, 0, 0, 0);
    const auto datum = [&](const QString& text, TDateEdit*& e, const char* name) {
        e = new TDateEdit(periode);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEmptyDate(true);
        auto* l = new QLabel(text, periode);
        l->setBuddy(e);
        pl->addWidget(l);
        pl->addWidget(e);
    };
    datum(QStringLiteral("&Von:"), edVonDatum, "edVonDatum");
    datum(QStringLiteral("B&is:"), edBisDatum, "edBisDatum");
    g->addWidget(periode, r++, 0, 1, 4);

    cbNettomethode = new QCheckBox(QStringLiteral("&Nettomethode"), this);
    cbNettomethode->setObjectName(QStringLiteral("cbNettomethode"));
    g->addWidget(cbNettomethode, r++, 0, 1, 4);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbDrucken = new QPushButton(QStringLiteral("&Drucken"), this);
    nbDrucken->setObjectName(QStringLiteral("nbDrucken"));
    nbDrucken->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbDrucken);
    knoepfe->addWidget(nbAbbrechen);
    vl->addStretch(1);
    vl->addLayout(knoepfe);

    // The look-up lists the structures of the dialog's kind: the basis, or the P&L structures.
    edEAGliederung->onGetRecClass = [](QObject*, TRecordClass& c) { c = TEAGliederung::StaticClass(); };
    edEAGliederung->onGetBrowseClass = [this](QObject*, TFormClass& c) {
        c = Art() == gtBasis ? TFormClass::Of<TfmKontozuordnungB>() : TFormClass::Of<TfmEAGliederungGuVB>();
    };
    edEAGliederung->onSelect = TNotifyEvent(edEAGliederung, edEAGliederung, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] {
            if (!edEAGliederung->SelectRecord(srSelectCombo))
                return;
            const auto* g = dynamic_cast<const TBaseEAGliederung*>(edEAGliederung->SelectedRecord());
            gliederungZeigen(g ? wurzel(Art(), g->fPosIndex) : nullptr);
        });
    });
    connect(edEAGliederung, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { GliederungSuchen(); }); });
    connect(edFormular, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { FormularSuchen(); }); });
    ConnectGuarded(nbBuchungsjahr, &QPushButton::clicked, [this] { nbBuchungsjahrClick(); });
    ConnectGuarded(nbDrucken, &QPushButton::clicked, [this] { nbDruckenClick(); });
    connect(nbAbbrechen, &QPushButton::clicked, this, &QWidget::close);
    resize(480, 240);
}

TfmBaseDruckenEAGliederungD::~TfmBaseDruckenEAGliederungD() = default;

uint16_t TfmBaseDruckenEAGliederungD::FuerListe() const { return EAGliederungDruck::kListe; }

TEinAusDruckfilters TfmBaseDruckenEAGliederungD::VisibleDruckfilter() const { return {eadBuchungsjahr, eadDatumVonBis, eadNettomethode}; }

void TfmBaseDruckenEAGliederungD::FormShow()
{
    TFormBase::FormShow();
    if (fEingerichtet)
        return;
    fEingerichtet = true;
    SetCaption(Titel());
    const TEinAusDruckfilters filter = VisibleDruckfilter();
    for (QWidget* w : {static_cast<QWidget*>(fJahrZeile), static_cast<QWidget*>(edBuchungsjahr), static_cast<QWidget*>(nbBuchungsjahr)})
        w->setVisible(filter.Contains(eadBuchungsjahr));
    fPeriodeZeile->setVisible(filter.Contains(eadDatumVonBis));
    cbNettomethode->setVisible(filter.Contains(eadNettomethode));
    JahrSetzen(0);
    FormularSuchen();
    StandardGliederung();
    UpdateControls();
}

void TfmBaseDruckenEAGliederungD::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    action = caFree;
}

void TfmBaseDruckenEAGliederungD::gliederungZeigen(std::unique_ptr<TEAGliederung> g)
{
    fGliederung = std::move(g);
    edEAGliederung->setText(fGliederung ? QString::number(fGliederung->fPosIndex) : QString());
    edEAGliederungBez->setText(fGliederung ? fGliederung->LBezeichnung().trimmed() : QString());
}

void TfmBaseDruckenEAGliederungD::StandardGliederung()
{
    // From code 0 on; the lines of a structure share its key but are no roots.
    TEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(Art(), 0, true);
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.LArt_Nr() == Art(); g.GetPB()->Next())
        if (g.fIstRoot) {
            gliederungZeigen(wurzel(Art(), g.fPosIndex));
            return;
        }
    gliederungZeigen(nullptr);
}

void TfmBaseDruckenEAGliederungD::GliederungSuchen()
{
    bool zahl = false;
    const int32_t code = edEAGliederung->text().trimmed().toInt(&zahl);
    if (edEAGliederung->text().trimmed().isEmpty()) {
        StandardGliederung();
        return;
    }
    gliederungZeigen(zahl ? wurzel(Art(), code) : nullptr);
}

void TfmBaseDruckenEAGliederungD::FormularSuchen()
{
    bool zahl = false;
    const int32_t code = edFormular->text().trimmed().toInt(&zahl);
    fFormular = ListenDruck::SucheFormular(int16_t(FuerListe()), 0, zahl ? code : 0);
    if (!fFormular && zahl && code != 0) {
        // An unknown code: the list's best form instead.
        fFormular = ListenDruck::SucheFormular(int16_t(FuerListe()), 0, 0);
    }
    if (fFormular) {
        edFormular->setText(QString::number(int32_t(fFormular->fCode)));
    } else if (const TStandardForm* std = FindStandardForm(FuerListe())) {
        edFormular->setText(QString::number(std->code));
    } else {
        edFormular->clear();
    }
    lbFormular->setText(FormularBezeichnung());
}

QString TfmBaseDruckenEAGliederungD::FormularBezeichnung() const
{
    if (fFormular)
        return fFormular->LVariante().trimmed();
    if (const TStandardForm* std = FindStandardForm(FuerListe()))
        return ReadFormFile(std->file).variante.trimmed();
    return QString();
}

void TfmBaseDruckenEAGliederungD::JahrSetzen(int32_t buchungsjahrID)
{
    auto bj = std::make_unique<TBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4, 9});
    bj->SetKeyID(buchungsjahrID != 0 ? buchungsjahrID : (AktBuchungsJahr ? AktBuchungsJahr->fID : 0));
    bj->GetPB()->Curr();
    if (bj->GetPB()->status() != 0 || bj->fID == 0) {
        fBuchungsjahr.reset();
        edBuchungsjahr->clear();
        return;
    }
    edBuchungsjahr->setText(bj->LBuchungsjahrVonBis());
    // Picking the year shown again keeps a period the user narrowed.
    const QDate bis = bj->LBis_Datum().ToDate();
    fBuchungsjahr = std::move(bj);
    if (bis != fAltBis) {
        edVonDatum->SetAsDateTime(fBuchungsjahr->LVon_Datum());
        edBisDatum->SetAsDateTime(fBuchungsjahr->LBis_Datum());
        cbNettomethode->setChecked(true);
        fAltBis = bis;
        BuchungsjahrGeaendert();
    }
}

bool TfmBaseDruckenEAGliederungD::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        TApplication::Instance().Guard(this, [this] { JahrSetzen(0); });
        return true;
    }
    return TFormBase::event(e);
}

void TfmBaseDruckenEAGliederungD::nbBuchungsjahrClick()
{
    if (const int32_t id = BuchungsjahrWaehlen(edBuchungsjahr))
        JahrSetzen(id);
}

std::unique_ptr<TEAGliederungDruckOptionen> TfmBaseDruckenEAGliederungD::CreateCustomPrintOptions()
{
    auto o = std::make_unique<TEAGliederungDruckOptionen>();
    const TEinAusDruckfilters filter = VisibleDruckfilter();
    o->SetVisibleDruckfilter(filter);
    o->SetKontoAuswahl(kmSachkonto);
    if (fBuchungsjahr)
        o->SetBuchungsjahr(fBuchungsjahr.get());
    // Without its own period edits the fiscal year's period is printed.
    const QDate von = DatumIn(edVonDatum), bis = DatumIn(edBisDatum);
    if (von.isValid())
        o->SetVon_Datum(TDateTime::FromDate(von));
    if (bis.isValid())
        o->SetBis_Datum(TDateTime::FromDate(bis));
    o->SetNettomethode(filter.Contains(eadNettomethode) && cbNettomethode->isChecked());
    o->SetRootEA(fGliederung ? fGliederung->fID : 0);
    const QString bez = FormularBezeichnung();
    o->MitVorjahr = bez.contains(QStringLiteral("Vorjahr"), Qt::CaseSensitive);
    o->MitBudget = bez.contains(QStringLiteral("Budget"), Qt::CaseSensitive);
    return o;
}

void TfmBaseDruckenEAGliederungD::ValidateBeforePrint()
{
    if (!fGliederung)
        throw Exception(QStringLiteral("Sie müssen ein EARechnung auswählen!"));
    TEAGliederungEx baum;
    if (!baum.LadenID(fGliederung->fID))
        throw Exception(QStringLiteral("Sie müssen ein EARechnung auswählen!"));
    TEAGliederungValidator v;
    v.EAGliederung = &baum;
    v.IstBasisgliederungMitKoarten = false;
    v.Validate();
    v.ShowLog();
    if (!v.ErrorList().empty())
        throw EAbort(QString());
}

bool TfmBaseDruckenEAGliederungD::nbDruckenClick()
{
    // The structure may have been typed without leaving the field.
    GliederungSuchen();
    // A record of its own: a year change while the print runs must not free what the
    // program reads as its current year.
    std::unique_ptr<TBuchungsjahr> druckJahr;
    if (fBuchungsjahr) {
        druckJahr = std::make_unique<TBuchungsjahr>();
        druckJahr->GetPB()->SetStatusFilter({4, 9});
        druckJahr->SetKeyID(fBuchungsjahr->fID);
        druckJahr->GetPB()->Curr();
        if (druckJahr->GetPB()->status() != 0)
            druckJahr.reset();
    }
    TBuchungsjahr* const vorher = AktBuchungsJahr;
    if (druckJahr)
        AktBuchungsJahr = druckJahr.get();
    const auto zurueck = qScopeGuard([vorher] { AktBuchungsJahr = vorher; });
    ValidateBeforePrint();
    std::unique_ptr<TEAGliederungDruckOptionen> o = CreateCustomPrintOptions();
    ListenDruck::TStapelDruckMgr druck;
    druck.customPrintOptions = o.get();
    if (MitDruckenDialog()) {
        if (!druck.Vorbereiten(fFormular.get(), FuerListe(), nullptr, true, dmDrucker, 1))
            return false;
    } else {
        druck.VorbereitenOhneDlg(fFormular.get(), FuerListe(), true, dmDrucker, 1);
    }
    return druck.Ausfuehren(nullptr, nullptr, 1);
}

TfmDruckenE1AD::TfmDruckenE1AD(QWidget* owner) : TfmBaseDruckenEAGliederungD(owner) { setObjectName(QStringLiteral("fmDruckenE1AD")); }

TfmDruckenE1AD::~TfmDruckenE1AD()
{
    if (Aktuell() == this)
        Aktuell() = nullptr;
}

QPointer<TfmDruckenE1AD>& TfmDruckenE1AD::Aktuell()
{
    static QPointer<TfmDruckenE1AD> offen;
    return offen;
}

TfmDruckenE1AD* TfmDruckenE1AD::Oeffnen(QWidget* owner)
{
    TfmDruckenE1AD* f = Aktuell();
    if (!f) {
        f = TFormBase::CreateForm<TfmDruckenE1AD>(owner);
        Aktuell() = f;
    }
    f->Show();
    f->raise();
    f->activateWindow();
    return f;
}

uint16_t TfmDruckenE1AD::FuerListe() const { return EAGliederungDruck::kListe2; }

void TfmDruckenE1AD::UpdateControls()
{
    // The tax form always prints the basis structure.
    edEAGliederung->setEnabled(false);
}

namespace DruckenEAGliederung {

void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("acAuswertungenE1a"), [](TfmMainFibu* main) { TfmDruckenE1AD::Oeffnen(main); });
}

void Entfernen()
{
    if (TfmDruckenE1AD* offen = TfmDruckenE1AD::Aktuell())
        delete offen;
    FMainFibuModulBefehle().remove(QStringLiteral("acAuswertungenE1a"));
}

} // namespace DruckenEAGliederung
