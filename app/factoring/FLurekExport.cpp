/*
 * Asks for month, base folder and an optional cost centre in a modal dialog and runs a
 * TPortsideExport with them. The constructor sets the defaults and then lets the user profile
 * replace the base folder. A chosen or typed cost centre is looked up at once to show its texts,
 * and Validate() looks it up again before the run. Save() stores the folder, passes the input to
 * the export object and runs its two steps. The main menu starts the dialog through the command
 * registered by Installieren().
 */
#include "app/factoring/FLurekExport.h"

#include "app/factoring/PortsideExport.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FKostenstelle.h"

#include "base/controls/CCtrls.h"
#include "base/forms/SelectDirectory.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitDateUtils.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace lurekexport {

template <class W>
W* lurekBenannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Leaves an empty folder empty, so that it does not turn into the root directory. Only a forward
// slash counts as an ending, so native separators have to be converted beforehand.
QString lurekMitTrenner(const QString& ordner) { return ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/'; }

// The cost centre of the code with a tail number; status != 0 when it does not exist.
bool kostenstelle(const QString& code, TBaseKostenstelle& k)
{
    // The filter has to be set before the read, and the result is judged by the status after it.
    // On true, k holds the record found; callers read its texts only in that case.
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyCode(code);
    k.GetPB()->Get(5);
    return k.GetPB()->status() == 0;
}

} // namespace lurekexport

using namespace lurekexport;

TfmLurekExport::TfmLurekExport(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmLurekExport"));
    // OK runs the export and closes the dialog; there is no record to enter anew.
    SetMode(dmChange);
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    box->addLayout(form);

    edMonat = lurekBenannt(new TDateEdit(this), "edMonat");
    edMonat->SetMonthYear(true);
    const QDate heute = QDate::currentDate();
    // Proposes the previous month, as its first day: on 31 March this goes from 1 March to 1
    // February, in January to 1 December of the year before.
    edMonat->SetAsDateTime(TDateTime::FromDate(QDate(heute.year(), heute.month(), 1).addMonths(-1)));
    form->addRow(QStringLiteral("Monat:"), edMonat);

    edBaseDir = lurekBenannt(new QLineEdit(this), "edBaseDir");
    nbBaseDir = lurekBenannt(new QPushButton(QStringLiteral("..."), this), "nbBaseDir");
    nbBaseDir->setFocusPolicy(Qt::NoFocus);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(edBaseDir, 1);
    zeile->addWidget(nbBaseDir);
    form->addRow(QStringLiteral("Basisordner:"), zeile);

    edKst = lurekBenannt(new QLineEdit(this), "edKst");
    edKst->setMaxLength(12);
    edKstBez = lurekBenannt(new QLineEdit(this), "edKstBez");
    edKstText1 = lurekBenannt(new QLineEdit(this), "edKstText1");
    // Both fields are mere display, written by kstAnzeigen(); without focus the tab key skips
    // them.
    for (QLineEdit* e : {edKstBez, edKstText1}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto* kz = new QHBoxLayout;
    kz->addWidget(edKst);
    kz->addWidget(edKstBez, 1);
    kz->addWidget(edKstText1);
    form->addRow(QStringLiteral("Kostenstelle:"), kz);

    cbDummyPDF = lurekBenannt(new QCheckBox(QStringLiteral("Dummy PDF"), this), "cbDummyPDF");
    form->addRow(cbDummyPDF);

    nbOk = lurekBenannt(new QPushButton(QStringLiteral("&OK"), this), "nbOk");
    nbOk->setDefault(true);
    nbCancel = lurekBenannt(new QPushButton(QStringLiteral("Abbrechen"), this), "nbCancel");
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    box->addLayout(knoepfe);

    // The two actions have no menu or button of their own. They must be added to the window, or
    // their keys would not respond.
    auto* ok = new QAction(this);
    ok->setShortcut(QKeySequence(Qt::Key_F12));
    ok->setShortcutContext(Qt::WindowShortcut);
    addAction(ok);
    ConnectGuarded(ok, &QAction::triggered, [this] { DoOk(); });
    auto* abbrechen = new QAction(this);
    abbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    abbrechen->setShortcutContext(Qt::WindowShortcut);
    addAction(abbrechen);
    ConnectGuarded(abbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbBaseDir, &QPushButton::clicked, [this] {
        QString ordner = edBaseDir->text();
        if (SelectDirectoryEx(QStringLiteral("Basisordner"), QString(), ordner, true, this))
            edBaseDir->setText(lurekMitTrenner(ordner));
    });
    StammAuswahlTaste(edKst, [this] { kstWaehlen(); });
    ConnectGuarded(edKst, &QLineEdit::editingFinished, [this] { kstAnzeigen(); });

    // The default must be in place before the profile is loaded. The setter below ignores a blank
    // stored value, so a user without a stored folder keeps, for example,
    // "/data/export/Portside/".
    edBaseDir->setText(lurekMitTrenner(lurekMitTrenner(QDir::fromNativeSeparators(ProgExportOrdner)) + QStringLiteral("Portside")));
    // The base folder comes back for the same user.
    pcAll = std::make_unique<TPropCollector>(QStringLiteral("LurekExport"), true);
    pcAll->Add(
        QStringLiteral("edBaseDir.Text"), [this] { return edBaseDir->text(); }, [this](const QString& v) {
            if (!v.trimmed().isEmpty())
                edBaseDir->setText(v);
        },
        1);
    pcAll->Load({1});
    resize(560, sizeHint().height());
}

TfmLurekExport::~TfmLurekExport() = default;

// Opens the list at the code typed so far. The list and the returned record are owned here and
// freed on leaving, so the code is copied into the field. Without a selection the field stays
// unchanged.
void TfmLurekExport::kstWaehlen()
{
    std::unique_ptr<TfmKostenstelleB> liste(TFormBase::CreateForm<TfmKostenstelleB>());
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseKostenstelle::MakeKeyCode(k, key, edKst->text().trimmed());
    if (std::unique_ptr<TRecord> r = StammListeWaehlen(liste.get(), edKst, k, key))
        edKst->setText(static_cast<TBaseKostenstelle*>(r.get())->LCode().trimmed());
    // Needed after setText(), which does not emit editingFinished.
    kstAnzeigen();
}

// Three outcomes: an empty code clears both texts without a lookup, an unknown code shows "?" and
// no Text 1, a found one shows both texts.
void TfmLurekExport::kstAnzeigen()
{
    TBaseKostenstelle k;
    const QString code = edKst->text().trimmed();
    const bool da = !code.isEmpty() && kostenstelle(code, k);
    edKstBez->setText(da ? k.LBezeichnung().trimmed() : code.isEmpty() ? QString() : QStringLiteral("?"));
    edKstText1->setText(da ? k.LText_1().trimmed() : QString());
}

void TfmLurekExport::Validate()
{
    TFormBaseDetail::Validate();
    // A date value of 0 means the field is empty.
    if (edMonat->GetAsDateTime().Value() == 0) {
        SetActiveControl(edMonat);
        throw EPortsideExport(QStringLiteral("Bitte einen Monat angeben."));
    }
    if (edBaseDir->text().trimmed().isEmpty()) {
        SetActiveControl(edBaseDir);
        throw EPortsideExport(QStringLiteral("Bitte einen Basisordner angeben."));
    }
    const QString code = edKst->text().trimmed();
    TBaseKostenstelle k;
    // The cost centre may be left out, but one that is given must exist and have a Text 1. The
    // order of the tests matters: Text 1 is read only after the lookup has succeeded and filled k.
    if (!code.isEmpty() && (!kostenstelle(code, k) || k.LText_1().trimmed().isEmpty())) {
        SetActiveControl(edKst);
        throw EPortsideExport(QStringLiteral("Die Kostenstelle \"%1\" existiert nicht oder hat keine Kennung (Text 1).").arg(code));
    }
}

// The folder is brought into its final form first, so the profile and the export get the same
// text. It is stored before the run and therefore kept even if the export throws.
void TfmLurekExport::Save()
{
    TFormBaseDetail::Save();
    edBaseDir->setText(lurekMitTrenner(QDir::fromNativeSeparators(edBaseDir->text().trimmed())));
    pcAll->Save({1});
    WaitStart();
    // Ends the wait state on every way out, including an exception. Declared before the export
    // object, it is destroyed after it, so the wait also covers the cleanup of the export.
    auto stop = qScopeGuard([] { WaitStop(); });
    // A fresh object per run, so nothing carries over from an earlier one. All settings go in
    // before StartFillItems(), and the items are filled before StartExport().
    TPortsideExport e;
    e.SetMonat(edMonat->GetAsDateTime());
    e.SetKostenstelle_Code(edKst->text());
    e.SetBaseDir(edBaseDir->text());
    e.SetDummyPDF(cbDummyPDF->isChecked());
    e.StartFillItems();
    e.StartExport();
}

void TfmLurekExport::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("Lurek Portside Export"));
}

namespace PortsideExport {

namespace {
const char kBefehl[] = "miExtrasExportPortside";
}

// The dialog can live on the stack because ShowModal() returns only after it is closed. It is
// destroyed before the command ends, so its parent, the main window, never has to delete it.
void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu* main) {
        TfmLurekExport f(main);
        f.ShowModal();
    });
}

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl)); }

} // namespace PortsideExport
