// The tax-effective on-account payment of the open-item detail: the switch with its refusal for
// vendors whose invoices are not taxable, and the checks on OK.

#include "app/booking/openitems/FOPHeaderD.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/values/Validators.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

void TfmOPHeaderD::akontoAufbauen(QFormLayout* form)
{
    cbAkonto = new TMkCheckBox(QStringLiteral("Steuerwirksame &Akontozahlung"), pnClient);
    cbAkonto->setObjectName(QStringLiteral("cbAkonto"));
    form->addRow(QString(), cbAkonto);
    auto zeile = [&](const QString& caption, QWidget* control) {
        auto* l = new QLabel(caption, pnClient);
        l->setBuddy(control);
        form->addRow(l, control);
    };
    edAkontoMwstProzent = new TMkNumericEdit(pnClient);
    edAkontoMwstProzent->setObjectName(QStringLiteral("edAkontoMwstProzent"));
    edAkontoMwstProzent->SetDecimalLen(2);
    edAkontoMwstProzent->setMaxLength(6);
    edAkontoMwstProzent->setMaximumWidth(80);
    zeile(QStringLiteral("MwSt-Prozen&t:"), edAkontoMwstProzent);
    lbAkontoSammelkonto = new QLabel(pnClient);
    lbAkontoSammelkonto->setObjectName(QStringLiteral("lbAkontoSammelkonto"));
    zeile(QStringLiteral("&MwSt-Sammelkonto:"), lbAkontoSammelkonto);
    lbAkontoUvaDetail = new QLabel(pnClient);
    lbAkontoUvaDetail->setObjectName(QStringLiteral("lbAkontoUvaDetail"));
    zeile(QStringLiteral("U&VA-Detail:"), lbAkontoUvaDetail);
    connect(cbAkonto, &QCheckBox::toggled, this, [this](bool an) { akontoUmschalten(an); });
    akontoUmschalten(false);
}

bool TfmOPHeaderD::istMitAkonto() const { return cbAkonto && cbAkonto->isChecked(); }

double TfmOPHeaderD::AkontoMwstProzent() const
{
    return istMitAkonto() ? edAkontoMwstProzent->GetAsCurrency().ToDouble() : 0.0;
}

int32_t TfmOPHeaderD::AkontoMwstSammelkonto() const { return istMitAkonto() ? fAkontoSammelkontoID : 0; }

int32_t TfmOPHeaderD::AkontoUvaDetail() const { return istMitAkonto() ? fAkontoUvaDetailID : 0; }

void TfmOPHeaderD::akontoFreigeben()
{
    // A general-ledger movement carries no on-account tax.
    const bool sachkontoBew = FuerKtoBew && FuerKtoBew->LKontoart_Nr() == kaSachkonto;
    if (sachkontoBew || OhneAkonto) {
        const QSignalBlocker still(cbAkonto);
        cbAkonto->setChecked(false);
        akontoUmschalten(false);
    }
    cbAkonto->setEnabled(!sachkontoBew && !OhneAkonto);
}

void TfmOPHeaderD::akontoUmschalten(bool an)
{
    if (an) {
        TOPHeader* oph = OP_Header();
        TBaseKonto konto;
        TBaseLieferant lieferant;
        if (oph && OPLiesID(konto, oph->fKonto_ID) && konto.LKontoart_Nr() == kaLieferantenkonto
            && konto.fLieferant_Adresse_ID != 0) {
            lieferant.SetKeyAdresseID(konto.fLieferant_Adresse_ID);
            lieferant.GetPB()->Curr();
            if (lieferant.GetPB()->status() == 0 && lieferant.fGgktoNichtSteuerbar) {
                VtlMessageDlg(QStringLiteral("In den Stammdaten des Lieferanten ist \"Rechnung/Gutschrift nicht steuerbar\" "
                                             "hinterlegt.\r\nDeshalb können keine steuerwirksamen Akontozahlungen angelegt werden!"),
                              mtInformation, mbOKOnly, 0);
                const QSignalBlocker still(cbAkonto);
                cbAkonto->setChecked(false);
                an = false;
            }
        }
    }
    if (!an) {
        fAkontoSammelkontoID = 0;
        fAkontoUvaDetailID = 0;
        lbAkontoSammelkonto->clear();
        lbAkontoUvaDetail->clear();
        edAkontoMwstProzent->SetAsCurrency(Currency());
    }
    edAkontoMwstProzent->setEnabled(an);
    lbAkontoSammelkonto->setEnabled(an);
    lbAkontoUvaDetail->setEnabled(an && fAkontoSammelkontoID != 0);
}

void TfmOPHeaderD::akontoPruefen()
{
    if (!istMitAkonto())
        return;
    if (edAkontoMwstProzent->isEnabled() && edAkontoMwstProzent->GetAsCurrency() == Currency())
        ablehnen(edAkontoMwstProzent, QStringLiteral("Akonto: Mwst-Prozentsatz darf nicht 0 sein!"));
    if (fAkontoSammelkontoID == 0)
        ablehnen(cbAkonto, QStringLiteral("Akonto: Mwst-Sammelkonto nicht ausgewählt!"));
    if (fAkontoUvaDetailID == 0)
        ablehnen(cbAkonto, QStringLiteral("Akonto: Uva-Detail nicht ausgewählt!"));
}
