#pragma once
// Finding, replacing and deleting an e-mail address wherever the in-house customer administration
// keeps one: the address of a customer and the four mail fields of its contact persons. The
// whole client is read into memory once; the index of addresses in use ignores case, the places
// of one address are found exactly as stored.

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class TAdresse;
class TAnsprechpartner;
class TKunde;

// One place where an e-mail address is stored; the records belong to TEMailReplace.
struct TEMailReplaceItm {
    TKunde* FKunde = nullptr;
    TAdresse* FAdresse = nullptr;
    // None for the address's own mail field.
    TAnsprechpartner* FAnsprechpartner = nullptr;
    QString FEMail;
    QString FInfo;
};

using TEMailReplaceItmList = std::vector<TEMailReplaceItm*>;

class TEMailReplace {
public:
    TEMailReplace();
    ~TEMailReplace();
    TEMailReplace(const TEMailReplace&) = delete;
    TEMailReplace& operator=(const TEMailReplace&) = delete;

    // Reads every address, customer and contact person of the open client again.
    void Refresh();
    // Whether the address is in use anywhere, in any case.
    bool HasEMail(const QString& eMail) const;
    // The places that store exactly this text; owned here and valid until the next call.
    const TEMailReplaceItmList& GetListByEMail(const QString& eMail);
    // Replaces every stored occurrence of alt (in any case) by neu; an empty neu deletes it, and
    // with geloeschtMarkieren a contact person that loses the address is marked deleted. All
    // changes are one transaction: an error leaves every record as it was and reaches the caller.
    // The index is not updated; call Refresh afterwards.
    void ReplaceEMailWith(const QString& alt, const QString& neu, bool geloeschtMarkieren);

    // Every stored address, in load order.
    const std::vector<std::unique_ptr<TEMailReplaceItm>>& Liste() const { return FList; }

    // Hands a changed customer (its account number) to the merchandise-management interface of
    // the in-house administration; unset: no customer is passed on.
    static std::function<void(const QString& ktonr)> KundeExportieren;

private:
    void Leeren();
    void ItemHinzufuegen(TKunde* kunde, TAdresse* adresse, TAnsprechpartner* ap, const QString& eMail);

    std::vector<std::unique_ptr<TEMailReplaceItm>> FList;
    TEMailReplaceItmList FTMPList;
    std::vector<std::unique_ptr<TAdresse>> FAdressen;
    std::vector<std::unique_ptr<TKunde>> FKunden;
    std::vector<std::unique_ptr<TAnsprechpartner>> FAnsprechpartner;
    QHash<int32_t, TAdresse*> FHashedAdressen;
    QHash<int32_t, TKunde*> FHashedKunden;
    QSet<QString> FHashedEMail;
};
