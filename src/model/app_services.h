#pragma once
// The shared services a controller is handed in its constructor, in place
// of reaching the program's objects itself. The composition (the context
// builder, the start-up, a test) makes one from the objects it built.

#include "model/profile_settings.h"
#include "model/texts.h"
#include "model/user_messages.h"

struct AppServices {
    Texts& texts;
    UserMessages& messages;
    ProfileSettings& settings;
};
