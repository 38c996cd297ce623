#pragma once
// The search entries of an article: one for its number and one per word of its description,
// kept in step with the article after every insert and update and before its removal.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <set>

class TArtikel;

// One word reduced to the characters a search word keeps, in upper case; empty when it has fewer
// than 2 letters (4 with lang) or is a stop word.
QString McCleanString(const QString& word, bool lang);

class TArtikelSuchMgr {
public:
    TArtikelSuchMgr();
    ~TArtikelSuchMgr();
    TArtikelSuchMgr(const TArtikelSuchMgr&) = delete;
    TArtikelSuchMgr& operator=(const TArtikelSuchMgr&) = delete;

    TArtikel* LArtikel() const { return FArtikel.get(); }
    // Copies the article (fields and text) into the manager's own; none frees the copy.
    void SArtikel(TArtikel* value);

    void Insert();
    void Update();
    void Remove();

private:
    std::unique_ptr<TArtikel> FArtikel;
    // The ids of the entries the running Insert or Update made or confirmed.
    std::unique_ptr<std::set<int32_t>> FBehalten;
    void McEinfuegen();
};
