#pragma once
// What the gateway login control shows to its host; everything else in it
// stays hidden (the library is built with hidden visibility).

#define TURNPIKE_API __attribute__((visibility("default")))
