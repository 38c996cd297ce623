/*
 * Builds the export dialog for open items and, on saving, runs the export chosen in it. The
 * constructor creates the controls, FormShow fills in the current fiscal year's end, and Save
 * copies the settings into a local TOPExpImpMgr that writes the files. The box cbAlsBuchungen
 * decides between two ways: the XML file goes by the fiscal year's end, the booking files by the
 * date typed into edStichtag. Zeigen creates the dialog, shows it and destroys it again.
 */
#include "app/opexchange/FOPExportD.h"

#include "app/opexchange/OPAustausch.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

TfmOPExportD::TfmOPExportD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmOPExportD"));
    SetCaption(QStringLiteral("Offene OP's exportieren"));
    auto* grid = new QGridLayout(this);
    // Each box made here starts checked, so an untouched dialog exports customers and vendors as
    // bookings, with the opening balance file. The dialog is the parent and deletes the boxes.
    const auto haken = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(true);
        return c;
    };
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    cbKunden = haken("cbKunden", QStringLiteral("Kunden OP's exportieren"));
    cbLieferanten = haken("cbLieferanten", QStringLiteral("Lieferanten OP's exportieren"));
    cbAlsBuchungen = haken("cbAlsBuchungen", QStringLiteral("Als Buchungen exportieren"));
    edStichtag = new TMkDateEdit(this);
    edStichtag->setObjectName(QStringLiteral("edStichtag"));
    edStichtag->SetEmptyDate(true);
    cbSachkontenEB = haken("cbSachkontenEB", QStringLiteral("Sachkonten EB Exportieren"));
    edZahllastkonto = new TMkEdit(this);
    edZahllastkonto->setObjectName(QStringLiteral("edZahllastkonto"));
    lbStichtag = new QLabel(this);
    lbStichtag->setObjectName(QStringLiteral("lbStichtag"));

    grid->addWidget(cbKunden, 0, 0, 1, 2);
    grid->addWidget(cbLieferanten, 1, 0, 1, 2);
    grid->addWidget(lbStichtag, 2, 0, 1, 2);
    grid->addWidget(cbAlsBuchungen, 3, 0, 1, 2);
    auto* l = new QLabel(QStringLiteral("Stichtag:"), this);
    l->setBuddy(edStichtag);
    grid->addWidget(l, 4, 0);
    grid->addWidget(edStichtag, 4, 1);
    grid->addWidget(cbSachkontenEB, 5, 0, 1, 2);
    l = new QLabel(QStringLiteral("Zahllastkonto:"), this);
    l->setBuddy(edZahllastkonto);
    grid->addWidget(l, 6, 0);
    grid->addWidget(edZahllastkonto, 6, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    grid->addLayout(knoepfe, 7, 0, 1, 2);
    // The tab order starts at the buttons and then follows the fields from top to bottom. A new
    // field has to be linked in here as well as in the grid.
    setTabOrder(nbOk, nbCancel);
    setTabOrder(nbCancel, cbKunden);
    setTabOrder(cbKunden, cbLieferanten);
    setTabOrder(cbLieferanten, cbAlsBuchungen);
    setTabOrder(cbAlsBuchungen, edStichtag);
    setTabOrder(edStichtag, cbSachkontenEB);
    setTabOrder(cbSachkontenEB, edZahllastkonto);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
}

void TfmOPExportD::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("Offene OP's exportieren"));
    // This date is the cut-off of the XML export. Without a current fiscal year the label ends
    // after its colon.
    const QString ende = AktBuchungsJahr ? AktBuchungsJahr->LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    lbStichtag->setText(QStringLiteral("Zum Stichtag: ") + ende);
}

void TfmOPExportD::DoOk()
{
    // Enter can trigger the default button while the cursor is still in an edit field. Moving the
    // focus first gives that field its focus-out event before the base class goes on.
    if (nbOk->isEnabled() && nbOk->isVisible())
        nbOk->setFocus();
    TFormBaseDetail::DoOk();
}

void TfmOPExportD::Save()
{
    TFormBaseDetail::Save();
    TOPExpImpMgr mgr;
    mgr.FExportKunden = cbKunden->isChecked();
    mgr.FExportLieferanten = cbLieferanten->isChecked();
    // The fiscal year's end stands as cut-off for the XML export; the bookings branch below
    // replaces it.
    mgr.FExportDatum = AktBuchungsJahr ? AktBuchungsJahr->LBis_Datum() : TDateTime(NullDateTime);
    const int code = FibuInfo && FibuInfo->Mandant() ? int(FibuInfo->Mandant()->fCode) : 0;
    // The client code is padded to three digits: code 7 gives "OPexp007", no client gives
    // "OPexp000". A further export of the same client in the same form has the same file name.
    const QString basis = OPAustausch::Ordner() + QStringLiteral("OPexp%1").arg(code, 3, 10, QChar(u'0'));
    QString datei;
    {
        // The object lives until the end of this block, so it is gone before the message box
        // opens, also when an export throws.
        TWaitScope warten;
        if (cbAlsBuchungen->isChecked()) {
            mgr.SetZahllastkonto(edZahllastkonto->text().trimmed());
            mgr.FExportDatum = edStichtag->GetAsDateTime();
            datei = basis + QStringLiteral(".zft");
            mgr.ExportOPToJournalTxt(datei);
            if (cbSachkontenEB->isChecked()) {
                // The second file takes its name from the first without the suffix: "OPexp007.zft"
                // leads to "OPexp007_EB.txt" in the same folder.
                const QFileInfo fi(datei);
                mgr.ExportEBJournalTxt(fi.path() + u'/' + fi.completeBaseName() + QStringLiteral("_EB.txt"));
            }
        } else {
            datei = basis + QStringLiteral(".xml");
            mgr.ExportOPtoXML(datei);
        }
    }
    // Reached after a completed export; if one throws, fDatei keeps its former value and no
    // success message appears.
    fDatei = datei;
    UiServices().MessageDlg(QStringLiteral("File ") + datei + QStringLiteral(" wurde erstellt."), mtInformation, MsgBtn(mbOK), 0);
}

void TfmOPExportD::Zeigen()
{
    // The unique_ptr owns the dialog, so its settings and fDatei end with this call.
    std::unique_ptr<TfmOPExportD> f(TFormBase::CreateForm<TfmOPExportD>());
    f->ShowData(dmChange);
}
