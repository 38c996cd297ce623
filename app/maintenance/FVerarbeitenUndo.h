#pragma once
// The maintenance dialog "Verarbeiten UNDO": takes the processed mark off the vouchers of a
// selection (document dates, account, processing dates, document type) or puts it back.

#include "base/forms/FBase.h"

#include <QtCore/QString>

#include <memory>

class QPushButton;
class TDateEdit;
class TKontoselector;
class TMkSpeedEdit;
namespace Verarbeiten {
struct TUndoAuswahl;
}

class TfmVerarbeitenUndo : public TFormBase {
    Q_OBJECT
public:
    explicit TfmVerarbeitenUndo(QWidget* owner = nullptr);
    ~TfmVerarbeitenUndo() override;

    // The selection as the fields show it; an unknown account or document type raises.
    Verarbeiten::TUndoAuswahl Auswahl() const;

    TDateEdit* edVon = nullptr;
    TDateEdit* edBis = nullptr;
    TMkSpeedEdit* edKonto = nullptr;
    TDateEdit* edVerVon = nullptr;
    TDateEdit* edVerBis = nullptr;
    TMkSpeedEdit* edBelegart = nullptr;
    QPushButton* nbUndo = nullptr;
    QPushButton* nbRedp = nullptr;
    QPushButton* nbClose = nullptr;

private:
    void ausfuehren(bool undo);
    void belegartZeigen();

    TKontoselector* fKonto = nullptr;
    int32_t fBelegartID = 0;
    QString fBelegartText;
};
