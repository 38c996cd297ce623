#pragma once
// The client's addresses and contact persons as vCard files in a contacts folder: every card the
// program writes carries a tag of the client and the record, so that later runs update or remove
// exactly their own cards and leave every other card alone.

#include "base/forms/FBase.h"

#include <QtCore/QDir>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class QRadioButton;
class QPushButton;
class TBaseAdresse;
class TBaseAnsprechpartner;

// What a card's tag names: a contact person or an address of the current client.
struct TKontaktTag {
    enum TArt { Person, Adresse } Art = Person;
    int32_t ID = 0;
};

class TKontaktExport {
public:
    explicit TKontaktExport(int32_t mandantNr) : fMandantNr(mandantNr) { }

    // The contacts folder of the desktop; a setting, by default "Kontakte" in the documents.
    static QString& StandardOrdner();
    // The client's own folder inside it ("Veltara <number>"), found in any letter case or made.
    QString EigenerOrdner() const;

    QString Tag(TKontaktTag::TArt art, int32_t id) const;
    // Reads a card's tag; none when the card is not one of this client's. An older tag without
    // client number counts only in the client's own folder.
    std::optional<TKontaktTag> TagLesen(const QString& tag, bool eigenerOrdner) const;

    // Whole runs over the folder (full: all addresses, and their contact persons when
    // mitAnsprechpartnern); marked runs for the given contact persons only.
    void Exportieren(const QString& ordner, bool mitAnsprechpartnern);
    void Loeschen(const QString& ordner);
    void PersonenExportieren(const QString& ordner, const std::set<int32_t>& personen);
    void PersonenLoeschen(const QString& ordner, const std::set<int32_t>& personen);

    // An address that a run may touch (the user's address filter); unset: every address.
    std::function<bool(TBaseAdresse&)> AdressFilter;

private:
    struct TKarte {
        QString datei;
        QString tag;
    };
    std::vector<TKarte> karten(const QString& ordner) const;
    void schreiben(const QString& datei, const QString& inhalt) const;
    QString personKarte(TBaseAnsprechpartner& p) const;
    QString adressKarte(TBaseAdresse& a) const;
    bool eigener(const QString& ordner) const;

    int32_t fMandantNr;
};

// The export dialog: the target folder, export or removal, addresses with or without their
// contact persons; with marks of the contact-person browse only those persons.
class TfmOutlookSynchronisationD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmOutlookSynchronisationD(QWidget* owner = nullptr);

    // Marked contact persons (their ids); empty: the full run.
    std::set<int32_t> FMarkers;
    int32_t MandantNr = 0;

    QRadioButton* rbEigenerOrdner = nullptr;
    QRadioButton* rbStandardOrdner = nullptr;
    QRadioButton* rbExportieren = nullptr;
    QRadioButton* rbLoeschen = nullptr;
    QRadioButton* rbAnsprechpartner = nullptr;
    QRadioButton* rbKontakte = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

    void FormShow() override;

private:
    void nbOkClick();
};
