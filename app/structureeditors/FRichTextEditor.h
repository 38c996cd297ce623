#pragma once
// The editor of one rich text ("Text"), the description of a structure line or of another
// structure element: the rich-text control with its tool bar, ruler and status bar. The caller
// sets the text, shows the dialog in change mode and takes the text back after OK.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QByteArray>

class QPushButton;
class TCRichEditor;

class TfmRichTextEditor : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmRichTextEditor(QWidget* owner = nullptr);

    void SetRichText(const QByteArray& text) { fRichText = text; }
    const QByteArray& GetRichText() const { return fRichText; }

    void Load() override;
    void Save() override;

    TCRichEditor* reText = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr;

private:
    QByteArray fRichText;
};

// Edits a description in the dialog, centred over the main window; true after OK, with the text
// stored into `text`, which stays empty when the edited text has no plain text. A caption given
// replaces the dialog's own.
bool RichTextBearbeiten(QWidget* owner, QByteArray& text, const QString& titel = QString());
