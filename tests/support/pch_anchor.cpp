// The precompiled gtest header is made with this file.
