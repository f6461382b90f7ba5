/*
 * Seals values and opens them again, and derives named keys, with the key folder as the only thing
 * store objects share. A second object on the same folder stands for the next run of the program,
 * and one on another folder for a different user. Refusals show as empty results.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/secret_store.h"
#include "support/temp_folder.h"

using platform::SecretStore;

TEST(SecretStore, ProtectsAndOpensAndReadsPlainValues) {
    TempFolder folder;
    SecretStore store(folder / "keys");
    auto sealed = store.protect("1234");
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(SecretStore::isProtected(*sealed));
    EXPECT_EQ(sealed->find("1234"), std::string::npos);
    EXPECT_EQ(store.unprotect(*sealed), "1234");
    EXPECT_EQ(SecretStore(folder / "keys").unprotect(*sealed), "1234");  // same key next run
    // A value that does not carry the mark of a sealed one is handed back unchanged, so plain
    // values stay readable.
    EXPECT_EQ(store.unprotect("plain old value"), "plain old value");
    EXPECT_EQ(store.unprotect(""), "");
    EXPECT_EQ(store.unprotect(*store.protect("")), "");
}

TEST(SecretStore, RefusesTamperedOrForeignValues) {
    TempFolder folder;
    SecretStore store(folder / "keys");
    std::string sealed = *store.protect("secret");
    std::string tampered = sealed;
    // Swaps one letter of the base64 alphabet for another, ahead of the at most two padding signs,
    // so the text still looks well formed.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(store.unprotect(tampered));
    EXPECT_FALSE(store.unprotect("enc1:not base64 at all!"));
    // "AAAA" is proper base64 but decodes to just three bytes.
    EXPECT_FALSE(store.unprotect("enc1:AAAA"));
    EXPECT_FALSE(SecretStore(folder / "other-user").unprotect(sealed));
}

TEST(SecretStore, NamedKeysAreStablePrivateAndPlainNamed) {
    TempFolder folder;
    auto first = SecretStore(folder / "keys").namedKey("operator-store");
    auto again = SecretStore(folder / "keys").namedKey("operator-store");
    auto other = SecretStore(folder / "keys").namedKey("something-else");
    ASSERT_TRUE(first && again && other);
    EXPECT_EQ(*first, *again);
    EXPECT_NE(*first, *other);
    struct stat st {};
    ASSERT_EQ(::stat((folder / "keys" / "operator-store.key").c_str(), &st), 0);
    // The mask removes the file type bits; 0600 lets the owner read and write and gives others
    // nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The name becomes part of a file name, as in operator-store.key, so one that leads out of the
    // folder must be refused.
    EXPECT_FALSE(SecretStore(folder / "keys").namedKey("../escape"));
}

TEST(SecretStore, DamagedKeyFileIsNotReplaced) {
    TempFolder folder;
    auto file = folder.write("keys/operator-store.key", "short");
    // A damaged key is an error, not a reason to make a new one: writing over the file would
    // destroy what is left of the old key.
    EXPECT_FALSE(SecretStore(folder / "keys").namedKey("operator-store"));
    EXPECT_EQ(platform::readFile(file), "short");
}
