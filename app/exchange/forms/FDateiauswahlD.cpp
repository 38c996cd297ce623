/*
 * Asks for one file name in a small modal dialog, for opening or for saving, and returns it as a
 * full path. Waehlen sets the mode, texts and suggestion before showing the form, and reads the
 * result before the form is destroyed. The edit's text is the only place the name is kept;
 * GetFileName turns it into a path for the tooltip, the file dialog's starting point, the
 * existence check and the result, so all four agree.
 */
#include "app/exchange/forms/FDateiauswahlD.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitIOUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The folder relative names are taken against. The process's current directory serves only while
// ProgBasisOrdnerINST is empty.
QString basisOrdner() { return ProgBasisOrdnerINST.isEmpty() ? QDir::currentPath() : ProgBasisOrdnerINST; }

} // namespace

TfmDateiauswahlD::TfmDateiauswahlD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmDateiauswahlD"));
    setWindowTitle(QStringLiteral("Dateiauswahl"));
    auto* haupt = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    lbDateiname = new QLabel(QStringLiteral("&Dateiname:"), this);
    lbDateiname->setObjectName(QStringLiteral("lbDateiname"));
    edDateiname = new QLineEdit(this);
    edDateiname->setObjectName(QStringLiteral("edDateiname"));
    edDateiname->setMaxLength(254);
    QFont fett = edDateiname->font();
    fett.setBold(true);
    edDateiname->setFont(fett);
    lbDateiname->setBuddy(edDateiname);
    acAuswahl = edDateiname->addAction(QIcon(), QLineEdit::TrailingPosition);
    acAuswahl->setObjectName(QStringLiteral("acAuswahl"));
    acAuswahl->setText(QStringLiteral("..."));
    acAuswahl->setToolTip(QStringLiteral("Datei auswählen"));
    zeile->addWidget(lbDateiname);
    zeile->addWidget(edDateiname, 1);
    haupt->addLayout(zeile);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    haupt->addLayout(knoepfe);
    miSave = new QAction(QStringLiteral("Speichern"), this);
    miSave->setShortcut(QKeySequence(Qt::Key_F12));
    miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    // Adding the actions to the form itself is what makes F12 and Escape work, as there is no menu
    // to carry them.
    addAction(miSave);
    addAction(miAbbrechen);
    // What is typed shows as the full path it stands for.
    connect(edDateiname, &QLineEdit::textChanged, this, [this] { edDateiname->setToolTip(GetFileName()); });
    // Turns a member function into a slot that runs inside the application's Guard, so buttons and
    // shortcuts share the same handlers and the same wrapping.
    const auto guarded = [this](auto f) { return [this, f] { TApplication::Instance().Guard(this, [this, f] { (this->*f)(); }); }; };
    connect(acAuswahl, &QAction::triggered, this, guarded(&TfmDateiauswahlD::edDateinameSelect));
    connect(nbOk, &QPushButton::clicked, this, guarded(&TfmDateiauswahlD::nbOkClick));
    connect(miSave, &QAction::triggered, this, guarded(&TfmDateiauswahlD::nbOkClick));
    connect(nbCancel, &QPushButton::clicked, this, guarded(&TfmDateiauswahlD::miAbbrechenClick));
    connect(miAbbrechen, &QAction::triggered, this, guarded(&TfmDateiauswahlD::miAbbrechenClick));
    setMinimumWidth(300);
    resize(460, 90);
    // Comes last because the size hint depends on the finished layout. The height is then fixed
    // and only the width can be changed, down to 300.
    setFixedHeight(sizeHint().height());
}

// With the base folder C:/Prog, "daten\..\ein.xml" becomes C:/Prog/ein.xml: backslashes are turned
// first, then the base is put in front and ".." is resolved. An absolute path keeps its own root.
// An empty edit gives an empty string and not the base folder.
QString TfmDateiauswahlD::GetFileName() const
{
    const QString name = TrimQuotesFromPath(edDateiname->text().trimmed());
    if (name.isEmpty())
        return QString();
    return QDir::cleanPath(QDir(basisOrdner()).absoluteFilePath(QString(name).replace(u'\\', u'/')));
}

void TfmDateiauswahlD::SetFileName(const QString& name) { edDateiname->setText(name); }

void TfmDateiauswahlD::edDateinameSelect()
{
    TFileDialogRequest r;
    r.save = saveMode;
    r.title = fTitle;
    r.filter = fFilter;
    DetermineInitialDirAndFileName(GetFileName(), basisOrdner(), r.initialDir, r.fileName);
    if (UiServices().FileDialog(r) && !r.fileName.isEmpty()) {
        QString gewaehlt = r.fileName;
        // With the default "xml", "export" becomes "export.xml", while "stand.2024" stays, since
        // everything after the last dot counts as an extension. The dot is added here, so
        // fDefaultExt has to come without one. Names typed into the edit do not get an extension.
        if (!fDefaultExt.isEmpty() && QFileInfo(gewaehlt).suffix().isEmpty())
            gewaehlt += u'.' + fDefaultExt;
        edDateiname->setText(gewaehlt);
    }
}

void TfmDateiauswahlD::nbOkClick()
{
    const QString name = TrimQuotesFromPath(edDateiname->text().trimmed());
    // For opening, the resolved path has to be an existing file; a folder is refused too, and the
    // dialog stays open. In save mode any text is accepted, also an empty one.
    if (!saveMode && (name.isEmpty() || !QFileInfo(GetFileName()).isFile())) {
        UiServices().MessageDlg(QStringLiteral("Die Datei existiert nicht!"), mtError, MsgBtn(mbOK), 0);
        return;
    }
    edDateiname->setText(name);
    SetModalResult(mrOk);
}

void TfmDateiauswahlD::miAbbrechenClick() { SetModalResult(mrCancel); }

namespace FDateiauswahlD {

// An empty result means the dialog was cancelled or, in save mode, confirmed with an empty edit.
// The suggestion may be relative, as it is resolved like typed text, and the caption also becomes
// the title of the file dialog.
QString Waehlen(bool saveMode, const QString& caption, const QString& filter, const QString& defaultExt, const QString& vorschlag)
{
    std::unique_ptr<TfmDateiauswahlD> d(TFormBase::CreateForm<TfmDateiauswahlD>(QApplication::activeWindow()));
    d->saveMode = saveMode;
    d->setWindowTitle(caption);
    d->SetTitle(caption);
    d->SetFilter(filter);
    d->SetDefaultExt(defaultExt);
    d->SetFileName(vorschlag);
    if (d->ShowModal() != mrOk)
        return QString();
    return d->GetFileName();
}

} // namespace FDateiauswahlD
