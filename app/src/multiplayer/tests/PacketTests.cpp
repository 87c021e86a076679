/*
 * Includes the packet header and runs an empty test.
 */
#include "multiplayer/data/Packet.h"

#include <gtest/gtest.h>

TEST(Placeholder, Builds) {}
