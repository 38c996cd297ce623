/*
 * Shows a finished log to the user in a modal dialog and offers to print it, list it inside the
 * dialog or save it as text. ProtokollAnzeigen creates the dialog, hands it the caller's log by
 * pointer and deletes it after the modal run, so the log must outlive that call. FormShow reads
 * title and count from the log, and the two buttons work on the same log when clicked. Printing
 * goes through a hook that other code may set; without it, or with no client open, the lines
 * appear in the hidden text field and the dialog grows.
 */
#include "app/services/FProtokollD.h"

#include "base/forms/UiServices.h"
#include "datamodel/layouts/DMandantBase.h"
#include "base/utils/LogUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace FProtokollD {
// Both hooks start empty and are tested before each call, because calling an empty std::function
// throws. They may therefore stay unset in a program that has no print form.
std::function<void(TLogHeader& log)> ProtokollDrucken;
std::function<bool()> MandantOffen;
} // namespace FProtokollD

// Builds the controls, the context menu and the connections. Nothing here depends on the log,
// which is set only after construction. Every widget gets a parent, so Qt deletes it with the
// dialog.
TfmProtokollD::TfmProtokollD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmProtokollD"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lbInfo = new QLabel(QStringLiteral("Es wurde ein Protokoll erstellt."), this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbTitel = new QLabel(QStringLiteral("Titel:"), this);
    lbTitel->setObjectName(QStringLiteral("lbTitel"));
    lbAnz = new QLabel(QStringLiteral("Anzahl der Einträge:"), this);
    lbAnz->setObjectName(QStringLiteral("lbAnz"));
    meTitel = new QPlainTextEdit(this);
    meTitel->setObjectName(QStringLiteral("meTitel"));
    meTitel->setReadOnly(true);
    meTitel->setMaximumHeight(48);
    edAnz = new QLineEdit(this);
    edAnz->setObjectName(QStringLiteral("edAnz"));
    edAnz->setEnabled(false);
    edAnz->setAlignment(Qt::AlignRight);
    grid->addWidget(lbInfo, 0, 0, 1, 2);
    grid->addWidget(lbTitel, 1, 0);
    grid->addWidget(meTitel, 1, 1);
    grid->addWidget(lbAnz, 2, 0);
    grid->addWidget(edAnz, 2, 1);
    layout->addLayout(grid);
    auto* knoepfe = new QHBoxLayout;
    nbOk = new QPushButton(QStringLiteral("&Anzeigen"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbSpeichern = new QPushButton(QStringLiteral("Speichern..."), this);
    nbSpeichern->setObjectName(QStringLiteral("nbSpeichern"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addStretch();
    for (QPushButton* b : {nbOk, nbSpeichern, nbCancel})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    meLog = new QPlainTextEdit(this);
    meLog->setObjectName(QStringLiteral("meLog"));
    meLog->setReadOnly(true);
    meLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    meLog->setTabChangesFocus(false);
    // The log field stays hidden, and the dialog small, until nbOkClick fills it. Its visibility
    // also tells FormShow whether the show button may be enabled.
    meLog->hide();
    layout->addWidget(meLog, 1);

    auto* pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    miAnzeigen = pmCommand->addAction(QStringLiteral("Anzeigen"));
    miAnzeigen->setObjectName(QStringLiteral("miAnzeigen"));
    miAnzeigen->setShortcut(QKeySequence(Qt::Key_F12));
    miAbbrechen = pmCommand->addAction(QStringLiteral("Abbrechen"));
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    miSchliessen = pmCommand->addAction(QStringLiteral("Schließen"));
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    for (QAction* a : {miAnzeigen, miAbbrechen, miSchliessen}) {
        // The actions are added to the dialog itself as well as to the menu, so that F12 and
        // Escape work while the popup menu is closed.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, pmCommand](const QPoint& p) { pmCommand->popup(mapToGlobal(p)); });

    const auto schliessen = [this] { SetModalResult(mrCancel); };
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(miAnzeigen, &QAction::triggered, [this] {
        // F12 reaches this action even when the button is disabled. Without the test, a second F12
        // after the lines are listed would run nbOkClick again and double the width once more.
        if (nbOk->isEnabled())
            nbOkClick();
    });
    ConnectGuarded(nbSpeichern, &QPushButton::clicked, [this] { nbSpeichernClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, schliessen);
    ConnectGuarded(miAbbrechen, &QAction::triggered, schliessen);
    ConnectGuarded(miSchliessen, &QAction::triggered, schliessen);
    resize(400, 170);
}

void TfmProtokollD::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("Protokoll"));
}

// Title and count are filled here and not in Create, because ProtokollAnzeigen calls SetLog only
// after CreateForm has returned. Without a log both fields keep their content. An empty log leaves
// the count field blank instead of showing 0.
void TfmProtokollD::FormShow()
{
    TFormBaseDetail::FormShow();
    if (fLogHeader) {
        meTitel->setPlainText(fLogHeader->bezeichnung());
        edAnz->setText(fLogHeader->Count() == 0 ? QString() : QString::number(fLogHeader->Count()));
    }
    // Save and cancel are enabled in every case; the show button only while the lines are not yet
    // listed in the dialog.
    for (QPushButton* b : {nbOk, nbSpeichern, nbCancel})
        b->setEnabled(b != nbOk || !meLog->isVisible());
    nbOk->setFocus();
}

// Prints the log when a client is open and the print hook is set, and leaves the dialog as it is,
// so printing can be repeated. Otherwise it writes the log into memory and lists it in the dialog,
// which is possible once because the button is then disabled.
void TfmProtokollD::nbOkClick()
{
    if (!fLogHeader)
        return;
    // The hook decides when it is set; otherwise an existing dbMandant counts as an open client.
    const bool mandantOffen = FProtokollD::MandantOffen ? FProtokollD::MandantOffen() : dbMandant != nullptr;
    if (mandantOffen && FProtokollD::ProtokollDrucken) {
        FProtokollD::ProtokollDrucken(*fLogHeader);
        return;
    }
    QByteArray text;
    {
        // The inner block ends the buffer's life before text is read, so the byte array is
        // complete and no longer in use by a device.
        QBuffer puffer(&text);
        puffer.open(QIODevice::WriteOnly);
        fLogHeader->SaveToStream(puffer);
    }
    // Latin-1 maps each byte to one character, so this conversion cannot fail on any byte the log
    // writes.
    meLog->setPlainText(QString::fromLatin1(text));
    meLog->show();
    meLog->setFocus();
    nbOk->setEnabled(false);
    // A dialog of 400 by 170 becomes 800 by 470. FitToWorkArea follows because the enlarged size
    // may exceed a small screen.
    const int breite = width();
    resize(breite * 2, height() + 300);
    FitToWorkArea();
}

// Asks for a file name and lets the log write itself there. A cancelled dialog or an empty name
// ends the method without writing.
void TfmProtokollD::nbSpeichernClick()
{
    if (!fLogHeader)
        return;
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Protokolldatei");
    r.filter = QStringLiteral("Text|*.txt");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    // Only a name without a suffix is completed: "lauf" becomes "lauf.txt", while "lauf.log" stays
    // as typed.
    if (QFileInfo(r.fileName).suffix().isEmpty())
        r.fileName += QStringLiteral(".txt");
    fLogHeader->SaveToFile(r.fileName);
}

namespace FProtokollD {

void ProtokollAnzeigen(TLogHeader& log)
{
    auto* d = TFormBase::CreateForm<TfmProtokollD>();
    d->SetLog(&log);
    // The local guard deletes the dialog on leaving the function, also when ShowModal throws. The
    // log is only borrowed and is not deleted.
    struct Weg {
        TfmProtokollD* d;
        ~Weg() { delete d; }
    } weg {d};
    d->ShowModal();
}

void GlobalLogZeile(const QString& text)
{
    // The time comes from UiServices, the program's own clock access, and not straight from the
    // system.
    TLogHeader::GlobalLog().AddData(TDateTime::FromDateTime(UiServices().Now()), text);
}

void ProtokollAnzeigenWennNichtLeer(TLogHeader& log)
{
    if (!log.empty())
        ProtokollAnzeigen(log);
}

} // namespace FProtokollD
