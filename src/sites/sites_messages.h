#pragma once
// The messages of the sites dialogs and stores: a text of an id (the
// catalogue's, else the given English text, its placeholders filled) shown
// with the given buttons and icon, the id in the caption like every box of
// the program. Silent mode shows nothing and answers Yes or OK.

#include <initializer_list>
#include <string>

std::string SitesText(int text_id, const char* english, std::initializer_list<std::string> values = {});
// A text of our own ids (strings.txt beside this file), placeholders filled.
std::string OwnText(int text_id, std::initializer_list<std::string> values = {});
int ShowSitesMessage(int text_id, const std::string& text, unsigned style);
