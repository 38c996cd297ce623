#include "app/structureeditors/FRichTextEditor.h"

#include "base/controls/CCtrlsRich.h"
#include "base/controls/PelkitRTFUtils.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmRichTextEditor::TfmRichTextEditor(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmRichTextEditor"));
    setWindowTitle(QStringLiteral("Text"));
    reText = new TCRichEditor(this);
    reText->setObjectName(QStringLiteral("reText"));
    reText->SetToolBar(true);
    reText->SetRuler(true);
    reText->SetStatusBar(true);
    reText->Loaded();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(reText, 1);
    l->addLayout(knoepfe);

    auto* miOk = new QAction(QStringLiteral("OK"), this);
    miOk->setObjectName(QStringLiteral("miOk"));
    miOk->setShortcut(QKeySequence(Qt::Key_F12));
    auto* miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miOk, miAbbrechen}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    ConnectGuarded(miOk, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    resize(640, 420);
}

void TfmRichTextEditor::Load()
{
    TFormBaseDetail::Load();
    reText->SetText(fRichText);
}

void TfmRichTextEditor::Save()
{
    TFormBaseDetail::Save();
    fRichText = reText->GetText();
}

bool RichTextBearbeiten(QWidget* owner, QByteArray& text)
{
    std::unique_ptr<TfmRichTextEditor> d(TFormBase::CreateForm<TfmRichTextEditor>(owner));
    d->SetRichText(text);
    d->SetTopLeftCenteredToMainForm();
    if (d->ShowData(dmChange) != mrOk)
        return false;
    text = RTFToPlain(d->GetRichText()).trimmed().isEmpty() ? QByteArray() : d->GetRichText();
    return true;
}
