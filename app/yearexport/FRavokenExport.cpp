/*
 * Builds the cost export's dialog, fills in its start values, hands the input to a TKostenExport
 * and hooks the dialog into the main window's command table. One class serves two variants:
 * fBrisel, set by the constructor, decides the caption, the visible fields and the layout that is
 * written. The constructor creates the fields and the store pcAll, FormShow loads from that store
 * and presets the dates, and nbStartClick runs the export and then saves the store. Installieren
 * registers one command per variant and Entfernen takes both out again.
 */
#include "app/yearexport/FRavokenExport.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/yearexport/KostenExport.h"
#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Returns the widget it was given, so that creating, naming and storing it fit into one
// expression.
template <class W>
W* ravokenBenannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TfmRavokenExport::TfmRavokenExport(QWidget* owner, bool brisel) : TFormBase(owner), fBrisel(brisel)
{
    setObjectName(QStringLiteral("fmRavokenExport"));
    setWindowTitle(QStringLiteral("Ravoken Export"));
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    box->addLayout(form);
    edVon = ravokenBenannt(new TDateEdit(this), "edVon");
    edBis = ravokenBenannt(new TDateEdit(this), "edBis");
    form->addRow(QStringLiteral("Änderungsdatum von:"), edVon);
    form->addRow(QStringLiteral("Änderungsdatum bis:"), edBis);
    edFileName = ravokenBenannt(new QLineEdit(this), "edFileName");
    nbFileName = ravokenBenannt(new QPushButton(QStringLiteral("..."), this), "nbFileName");
    // Without focus the button drops out of the tab order, so Tab leads from the file name
    // straight to the next field; a mouse click still works.
    nbFileName->setFocusPolicy(Qt::NoFocus);
    auto* datei = new QHBoxLayout;
    datei->addWidget(edFileName, 1);
    datei->addWidget(nbFileName);
    form->addRow(QStringLiteral("Dateiname:"), datei);
    cbNewExport = ravokenBenannt(new QCheckBox(QStringLiteral("ab 2009"), this), "cbNewExport");
    cbNewExport->setChecked(true);
    form->addRow(cbNewExport);
    lbKtr = ravokenBenannt(new QLabel(QStringLiteral("Kostenträger:"), this), "lbKtr");
    edKtr = ravokenBenannt(new QLineEdit(this), "edKtr");
    edKtr->setMaxLength(12);
    form->addRow(lbKtr, edKtr);
    nbStart = ravokenBenannt(new QPushButton(QStringLiteral("Start"), this), "nbStart");
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbStart);
    box->addLayout(knoepfe);

    // F12 and Escape belong to actions of the window, so they work whichever field has the focus.
    // F12 and the Start button end in the same nbStartClick.
    auto* ok = ravokenBenannt(new QAction(QStringLiteral("Start"), this), "miOK");
    ok->setShortcut(QKeySequence(Qt::Key_F12));
    ok->setShortcutContext(Qt::WindowShortcut);
    addAction(ok);
    ConnectGuarded(ok, &QAction::triggered, [this] { nbStartClick(); });
    auto* schliessen = ravokenBenannt(new QAction(QStringLiteral("Schließen"), this), "miCancel");
    schliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    schliessen->setShortcutContext(Qt::WindowShortcut);
    addAction(schliessen);
    ConnectGuarded(schliessen, &QAction::triggered, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] { nbStartClick(); });
    ConnectGuarded(nbFileName, &QPushButton::clicked, [this] { edFileNameSelect(); });
    StammAuswahlTaste(edKtr, [this] { edKtrWaehlen(); });

    // The file name comes back for the same user.
    pcAll = std::make_unique<TPropCollector>(QStringLiteral("RavokenExport"), true);
    // The last argument has to match the number that FormShow passes to Load and nbStartClick
    // passes to Save. Only the file name is kept here; dates, layout and cost object start afresh
    // with each dialog.
    pcAll->Add(
        QStringLiteral("edFileName.Text"), [this] { return edFileName->text(); }, [this](const QString& v) { edFileName->setText(v); }, 1);
    resize(520, sizeHint().height());
}

// Defined here because the header only forward-declares TPropCollector, and unique_ptr needs the
// complete type to delete it.
TfmRavokenExport::~TfmRavokenExport() = default;

void TfmRavokenExport::FormShow()
{
    TFormBase::FormShow();
    if (fBrisel) {
        SetCaption(QStringLiteral("Kore Export Brisel"));
        cbNewExport->setChecked(true);
        cbNewExport->hide();
    } else {
        // The hidden field stays empty. nbStartClick still passes it on, but the export looks at
        // the cost object only in the Brisel variant.
        edKtr->hide();
        lbKtr->hide();
    }
    pcAll->Load({1});
    // the clock the vouchers' creation stamps come from
    const TDateTime jetzt = TDateTime::Now();
    edBis->SetAsDateTime(jetzt);
    // A TDateTime counts in days, so the preset range covers the last 30 days: opened on 31 March
    // it starts on 1 March.
    edVon->SetAsDateTime(TDateTime(jetzt.Value() - 30));
}

void TfmRavokenExport::edFileNameSelect()
{
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Dateiname");
    r.filter = QStringLiteral("Text-Datei|*.txt|Alle|*.*");
    const QFileInfo fi(edFileName->text().trimmed());
    r.initialDir = fi.path();
    r.fileName = edFileName->text().trimmed();
    // The request carries the answer too: r.fileName holds the chosen path afterwards. If the
    // dialog returns false, the field keeps its text.
    if (UiServices().FileDialog(r)) {
        QString name = r.fileName;
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".txt");
        edFileName->setText(name);
    }
}

void TfmRavokenExport::edKtrWaehlen()
{
    std::unique_ptr<TfmKostentraegerB> liste(TFormBase::CreateForm<TfmKostentraegerB>());
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseKostentraeger::MakeKeyCode(k, key, edKtr->text().trimmed());
    // A null record means that nothing was picked, and the typed code stays as it is.
    if (std::unique_ptr<TRecord> r = StammListeWaehlen(liste.get(), edKtr, k, key))
        edKtr->setText(static_cast<TBaseKostentraeger*>(r.get())->LCode().trimmed());
}

void TfmRavokenExport::nbStartClick()
{
    const QString datei = QDir::fromNativeSeparators(edFileName->text().trimmed());
    TKostenExport e;
    e.IstBrisel = fBrisel;
    e.NeuerExport = fBrisel || cbNewExport->isChecked();
    e.Von = edVon->GetAsDateTime();
    e.Bis = edBis->GetAsDateTime();
    e.Kostentraeger = edKtr->text().trimmed();
    e.DateiName = datei;
    {
        WaitStart();
        // The guard ends the wait window when Start throws as well, and the inner block makes sure
        // it is gone before the message appears.
        auto stop = qScopeGuard([] { WaitStop(); });
        WaitSetStaticText(QStringLiteral("Export..."));
        e.Start();
    }
    UiServices().MessageDlg(QStringLiteral("Exportfile ") + QDir::toNativeSeparators(datei) + QStringLiteral(" wurde erstelle."), mtInformation, mbOKOnly, 0);
    // An exception from Start skips this line, so only the name of a completed export is
    // remembered.
    pcAll->Save({1});
}

namespace KostenExport {

namespace {
const char kRavoken[] = "miExtrasExportRavoken";
const char kBrisel[] = "miExtrasExportBrisel";

template <class F>
void zeigen(TfmMainFibu* main)
{
    F f(main);
    // The preset goes in before ShowModal, since FormShow loads the remembered name later and can
    // then replace it.
    if (f.edFileName->text().isEmpty())
        f.edFileName->setText(QDir(QDir::fromNativeSeparators(ProgExportOrdner)).filePath(QStringLiteral("Ravoken.txt")));
    f.ShowModal();
}
} // namespace

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kRavoken), zeigen<TfmRavokenExport>);
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBrisel), zeigen<TfmBriselExport>);
}

void Entfernen()
{
    for (const char* b : {kRavoken, kBrisel})
        FMainFibuModulBefehle().remove(QString::fromLatin1(b));
}

} // namespace KostenExport
