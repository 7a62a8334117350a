/*
 * Defines a small record class, a subclass of it and a part manager for it, and a fixture that
 * sets up a fresh database for them in a temporary folder. The fixture registers the classes and
 * adds the indexes before it creates and opens the store. The indexes use the tags that
 * `Card::getValue` answers, and records pass through the read and write methods of `Card`.
 */
#pragma once

#include "objectstore/CDbClassInfo.h"
#include "objectstore/CDbHost.h"
#include "objectstore/CDbIDRef.h"
#include "objectstore/CDbPartMgr.h"
#include "objectstore/CDbStore.h"
#include "objectstore/MPersistentString.h"
#include "objectstore/stream/CDbStream.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>

/// A small family of persistent classes, with one of each kind of field and index, for trying the store by itself.
namespace quillet::test {

// The length, read and write methods describe one layout: the base part, then rank, name, picture
// and link. A new field has to be added to all three, in the same place, with a version check for
// older files.
class Card : public CDbPersist {
public:
    static constexpr ClassID kClassID = 70;
    static constexpr DbTag kRank = fourCC("rank"), kName = fourCC("name");
    /// Records of this file version and older have no link.
    static constexpr std::uint32_t kLastVersionWithoutLink = dbFileVersion(4);

    // `name` is built with its owner by its own initializer, so its text is assigned in the body.
    explicit Card(std::int32_t firstRank = 0, const MString& firstName = {}) : rank(firstRank) { name = firstName; }

    ClassID getClassID() const override { return kClassID; }
    std::optional<DbValue> getValue(DbTag tag) const override {
        if (tag == kRank) return rank;
        if (tag == kName) return &name;
        return CDbPersist::getValue(tag);
    }
    std::uint32_t getFileLength(const CDbFormat& format) const override {
        // The 4 is for the rank, and the two blob lengths are for the name and the picture.
        return CDbPersist::getFileLength(format) + 4 + 2 * CDbBlobData::kFileLength +
               (format.fileVersion > kLastVersionWithoutLink ? CDbIDRef::kFileLength : 0) + 6;
    }
    void readObject(CDbStream& stream) override {
        CDbPersist::readObject(stream);
        rank = stream.readLong();
        name.readObject(stream);
        picture.readObject(stream);
        // A record of file version 4 ends before the link, so reading on would take bytes that are
        // not its own. The link then keeps its initial state.
        if (stream.getFileVersion() > kLastVersionWithoutLink) link.readObject(stream);
    }
    void writeObject(CDbStream& stream) const override {
        CDbPersist::writeObject(stream);
        stream.writeLong(rank);
        name.writeObject(stream);
        picture.writeObject(stream);
        link.writeObject(stream);
    }

    std::int32_t rank;
    MPersistentString name{this};
    CDbBlobData picture{this};
    CDbIDRef link{this};
};

/// Shares the indexes of Card.
class Trump final : public Card {
public:
    static constexpr ClassID kClassID = 71;
    using Card::Card;
    // Needed although `kClassID` is redeclared: the inherited method would answer with Card's ID.
    ClassID getClassID() const override { return kClassID; }
};

class Deck final : public CDbPartMgr {
public:
    static constexpr ClassID kClassID = 72;
    // Takes parts of class Card, kept in the order they were added.
    Deck() : CDbPartMgr(Card::kClassID, CDbPartList::Order::Insertion) {}
    ClassID getClassID() const override { return kClassID; }
};

/// Registers those classes for as long as it lives, and has a place for one database.
class CardStore {
public:
    CardStore() {
        // Uses the same limit as `readObject`, and the limit itself still counts as old.
        const auto isOld = [](const CDbFormat& stored, const CDbFormat&) {
            return stored.fileVersion <= Card::kLastVersionWithoutLink;
        };
        CDbClassInfo& card = CDbClassInfo::registerClass<Card>(DbClass::Persist, "Card", isOld);
        // Names Card as its base, so Card is registered first.
        CDbClassInfo::registerClass<Trump>(Card::kClassID, "Trump", isOld);
        CDbClassInfo::registerClass<Deck>(DbClass::PartMgr, "Deck");
        card.addIndex(DbClass::LongIndex, Card::kRank, Card::kClassID, Subclasses::Included);
        card.addIndex(DbClass::StringIndex, Card::kName, Card::kClassID, Subclasses::Included);

        store.setPath(path);
        store.create();
        store.open(DbPermission::ReadWrite, true);
    }
    // Puts back the settings copied at construction, so what one test changes does not reach the
    // next.
    ~CardStore() { dbStoreSettings() = settings_; }

    /// Drops unsaved changes.
    void reopen(DbPermission permission = DbPermission::ReadWrite) {
        store.close();
        store.open(permission, true);
    }
    void commitAndReopen() {
        // The commit has to come first, because `reopen` closes without saving.
        store.commit();
        reopen();
    }

    // The order of these members matters: `path` is made from `folder`, and `store` is destroyed
    // before the folder that holds its file.
    CDbHost host;
    TempFolder folder;
    const std::string path = folder / "cards.db";
    CDbStore store;

private:
    const DbStoreSettings settings_ = dbStoreSettings();
};

} // namespace quillet::test
