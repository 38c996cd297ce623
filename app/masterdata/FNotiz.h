#pragma once
// One note of an address: kind and number within the address, dates, contact person, processor
// and a formatted text. A new note numbers itself within its address and kind.

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"

#include <functional>
#include <memory>

class QGroupBox;
class TBaseAdresse;
class TCustomOverEdit;
class TCustomSpeedEdit;
class TMkCRichEditor;
class TMkDateEditEx;
class TMkEdit;
class TMkNumericEdit;
class TMkOverComboBox;
class TNotiz;

class TfmNotizD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmNotizD(QWidget* owner = nullptr);
    ~TfmNotizD() override;

    void SetfuerAdresse(const TBaseAdresse* adresse);
    const TBaseAdresse* fuerAdresse() const { return fFuerAdresse.get(); }
    TNotiz* GetNotiz();
    void LoadData(TDetailMode mode) override;

    void edNotizartExit();
    void edBearbeiterExit();
    void edBearbeiterSelect();
    void nbTagesdatumClick();
    void nbAktuellerBenutzerClick();

    // The user browse: the chosen system user's ID, 0 when none was chosen. Unset until the
    // administration's user list registers itself.
    static inline std::function<int32_t(QWidget* bei)> BenutzerWaehlen;

    TCustomOverEdit* edNotizart = nullptr;
    TMkEdit* edNotizartText = nullptr;
    TStammVerweis* edAnsprechpartner = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkDateEditEx* edDatum = nullptr;
    TMkDateEditEx* edWiedervorlage = nullptr;
    TMkDateEditEx* edLoeschdatum = nullptr;
    TMkOverComboBox* cbDruckKZ = nullptr;
    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edErstelltVon = nullptr;
    TMkEdit* edGeaendertVon = nullptr;
    TCustomSpeedEdit* edBearbeiter = nullptr;
    QGroupBox* gbText = nullptr;
    TMkCRichEditor* reText = nullptr;
    QPushButton* nbTagesdatum = nullptr;
    QPushButton* nbAktuellerBenutzer = nullptr;

protected:
    // The number follows from the kind, so the table-wide proposal of the base does not apply.
    void CodeVorschlagen() override { }

private:
    void nachInit(QObject*);
    void anzeigen(QObject*);
    void vorRestore(QObject*);
    void bearbeiterSetzen(int32_t sbenutzerID);
    std::unique_ptr<TBaseAdresse> fFuerAdresse;
    int32_t fBearbeiter = 0;
};

// The notes of one address by kind and date; a new note goes to the same address.
class TfmNotizB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmNotizB(QWidget* owner = nullptr);
    ~TfmNotizB() override;

    TFormClass GetDetailClass() override { return TFormClass::Of<TfmNotizD>(); }
    TFormBaseDetail* CreateDetail() override;
    void SetfuerAdresse(const TBaseAdresse* adresse);
    const TBaseAdresse* fuerAdresse() const { return fFuerAdresse.get(); }
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    bool FindIsSegmented() override { return true; }

private:
    bool bereich(int keyNo);
    std::unique_ptr<TBaseAdresse> fFuerAdresse;
};

// The notes of an address, as the address windows open them.
void NotizenZeigen(const TBaseAdresse& adresse, QWidget* owner);

// The login name of the system user with this ID; empty for none.
QString NotizAnmeldename(int32_t sbenutzerID);
