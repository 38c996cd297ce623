#pragma once
// "Ausdrucke": the print settings of one customer, per document kind its print form, the number
// of copies and the output medium. It edits a copy of the caller's customer and hands it back on
// OK; writing the customer stays with the caller.

#include "base/controls/FCustDetail.h"

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;
class TFormular;
class TKunde;
class TMkSpeedEdit;

class TfmKundeAusdruckeD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmKundeAusdruckeD(QWidget* owner = nullptr);
    ~TfmKundeAusdruckeD() override;

    // The caller's customer: read on load, written back on save.
    void SetfuerKunde(TKunde* kunde) { fFuerKunde = kunde; }
    // Runs after the settings went back into the caller's customer.
    std::function<void()> Uebernommen;

    void Load() override;
    void Validate() override;
    void Save() override;

    TKunde* Kunde() const;

    // One document kind: its print form (code, origin, variant) and, for five kinds, the copies
    // and the medium.
    struct TZeile {
        int16_t listenId = 0;
        TMkSpeedEdit* formular = nullptr;
        QLabel* herkunft = nullptr;
        QLabel* variante = nullptr;
        QSpinBox* anzahl = nullptr;
        QComboBox* medium = nullptr;
        std::unique_ptr<TFormular> gewaehlt;
    };
    static constexpr int kArten = 7;
    TZeile zeilen[kArten];

    // The print form of the row's list with the typed code, in the customer's language and of
    // the origin of the form now assigned (global without one); null when none.
    std::unique_ptr<TFormular> Suchen(const TZeile& z, const QString& code) const;
    // F4 on a print-form field: the forms of the row's list in the customer's language.
    void Waehlen(TZeile& z);

private:
    void anzeigen(TZeile& z);
    void verlassen(TZeile& z);
    int32_t sprache() const;

    TKunde* fFuerKunde = nullptr;
};
