/*
 * Edits one rich text through a byte array held by the dialog, not through the control itself.
 * Load puts that array into the control and Save takes it back, so the array must be set before
 * the dialog is shown and read after it closes with OK.
 */
#include "app/structureeditors/FRichTextEditor.h"

#include "app/services/DialogKnoepfe.h"

#include "base/controls/CCtrlsRich.h"
#include "base/controls/PelkitRTFUtils.h"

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
    auto* l = new QVBoxLayout(this);
    l->addWidget(reText, 1);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, l);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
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

bool RichTextBearbeiten(QWidget* owner, QByteArray& text, const QString& titel)
{
    std::unique_ptr<TfmRichTextEditor> d(TFormBase::CreateForm<TfmRichTextEditor>(owner));
    if (!titel.isEmpty()) {
        d->SetSaveCaption(titel);
        d->setWindowTitle(titel);
    }
    d->SetRichText(text);
    d->SetTopLeftCenteredToMainForm();
    if (d->ShowData(dmChange) != mrOk)
        return false;
    // Markup without visible characters still has bytes, so emptiness is judged by the trimmed
    // plain text. Two blank lines in bold, for example, come back as an empty array.
    text = RTFToPlain(d->GetRichText()).trimmed().isEmpty() ? QByteArray() : d->GetRichText();
    return true;
}
