#pragma once
// The one rule by which the sites store compares accounts, and names where
// letter case is not to count: each side upper-cased by Unicode's simple
// mapping in our code. The database's UPPER never decides (SQLite's knows
// only ASCII letters, and a server's depends on its locale); a statement
// only narrows the rows with a LIKE pattern that every row of the key
// matches, and the code compares what it reads.
//
// Rows written before this rule may hold an account upper-cased for ASCII
// letters only ("çAY"): they keep it, and are found by the same key.

#include <string>
#include <string_view>

std::string SiteKey(std::string_view text);
bool SameSiteKey(std::string_view a, std::string_view b);

// The escape character of the patterns below, for "LIKE ? ESCAPE '!'".
inline constexpr char kLikeEscape = '!';
// A pattern for "UPPER(column) LIKE ? ESCAPE '!'" that every stored text
// with the key of `text` matches, whatever the engine's UPPER does with
// letters beyond ASCII (they, and I and S that dotless i and long s turn
// into, match anything).
std::string SiteKeyLikePattern(std::string_view text);

// LIKE in our code: whether the text's key matches the pattern's key, '%'
// standing for any run of characters and '_' for one.
bool SiteKeyLike(std::string_view text, std::string_view pattern);
