#pragma once
// One booking template of a house bank: its code, description, group, amount rule and search
// texts, and its booking lines edited in the G/L dialog of the statement automation.

#include "base/forms/FBaseDetail.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TMkDataSource;
class TNumericEdit;
class TZahlungseingang;

class TfmZahlungseingangVorlageD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZahlungseingangVorlageD(QWidget* owner = nullptr);
    ~TfmZahlungseingangVorlageD() override;

    // A new template of the house bank, or the stored template with that id.
    void Neu(int32_t fuerHausbank);
    void Aendern(int32_t vorlageID);
    // A new template of the model's house bank with the model's data; its lines are copied
    // when it is first stored.
    void Kopieren(int32_t modellID);

    void FormShow() override;
    void DoLoad() override { }
    void Validate() override;
    void Save() override;

    // The code after the highest of the house bank's templates on the number index.
    static int32_t NaechsterCode(int32_t hausbank);

    int32_t VorlageID() const { return fID; }

    // Opened from a browse in select mode: the statement line being assigned, shown beside the
    // template and handed to the G/L dialog.
    bool SelectMode = false;
    QString SelectMode_Kundendaten, SelectMode_Adresse, SelectMode_Verwendungszweck;
    Currency SelectMode_Betrag;

    QWidget* pnInfo = nullptr;
    QLineEdit* edInfoKundendaten = nullptr;
    QLineEdit* edInfoBetrag = nullptr;
    QPlainTextEdit* edInfoVerwendungszweck = nullptr;
    QPlainTextEdit* edInfoAdresse = nullptr;

    QLineEdit* edHausbank = nullptr;
    TNumericEdit* edCode = nullptr;
    QLineEdit* edBezeichnung = nullptr;
    QLineEdit* edGruppe = nullptr;
    QCheckBox* cbVIP = nullptr;
    TNumericEdit* edBetrag = nullptr;
    QRadioButton* rbEingang = nullptr;
    QRadioButton* rbAusgang = nullptr;
    QCheckBox* cbBetragMussStimmen = nullptr;
    QCheckBox* cbEinAus = nullptr;
    TNumericEdit* edToleranz = nullptr;
    QLineEdit* edKriterium[4] {};
    QPlainTextEdit* edBuchungstext = nullptr;
    QPushButton* nbBuchungBearbeiten = nullptr;
    // The template's archive documents; shown once it is stored and the archive is active.
    QPushButton* nbBelegarchiv = nullptr;
    TMkDataSource* dsVorlage = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    void anzeigen(TZahlungseingang& rec);
    void uebernehmen(TZahlungseingang& rec);
    void boxen();
    // Stores the record; mitFrage: the question for a template without lines.
    void speichern(bool mitFrage);
    void buchungBearbeiten();
    int32_t hausbankID() const;
    int zeilenAnzahl() const;

    void modellZeilenKopieren();
    // The stored template as the record whose archive documents the button shows.
    void archivVerknuepfen();

    int32_t fID = 0;
    int32_t fModellID = 0;
    int32_t fFuerHausbank = 0;
    int fAntirekurs = 0;
    bool fNeu = true;
};
