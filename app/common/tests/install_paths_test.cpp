/*
 * Checks findContent against real folders in the temporary directory and stateFolder against
 * changed environment variables. Each FindContent test owns a Tree, which lays down scene lists,
 * creates the folder the program is taken to run from, and removes everything when the test ends.
 * The process id in its root keeps test processes running side by side apart.
 */
#include "install_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A scratch tree standing for an install prefix or a checkout with a build tree in it.
struct Tree {
  fs::path root = fs::temp_directory_path() / ("install-paths-" + std::to_string(::getpid()));
  Tree() { fs::remove_all(root); }
  ~Tree() { fs::remove_all(root); }
  void sceneList(const fs::path& folder) {
    fs::create_directories(root / folder);
    std::ofstream(root / folder / "scenes.json") << "[]";
  }
  fs::path dir(const fs::path& folder) {
    fs::create_directories(root / folder);
    return root / folder;
  }
};

}  // namespace

TEST(FindContent, InstalledDataBesideTheGamesFolder) {
  Tree t;
  t.sceneList("usr/share/games/campaign");
  EXPECT_EQ(app::findContent(t.dir("usr/games")), t.root / "usr/share/games/campaign");
}

TEST(FindContent, CheckoutContentAboveABuildTree) {
  Tree t;
  t.sceneList("checkout/content");
  // The walk passes desktop, app, release and build and finds content at checkout, four folders up
  // and within the bound of six.
  EXPECT_EQ(app::findContent(t.dir("checkout/build/release/app/desktop")),
            t.root / "checkout/content");
}

TEST(FindContent, NothingWhereNoFolderHoldsASceneList) {
  Tree t;
  t.dir("checkout/content");  // a content folder without its scene list is not the game's
  EXPECT_FALSE(app::findContent(t.dir("checkout/build/app")));
  EXPECT_FALSE(app::findContent(fs::path()));
}

TEST(StateFolder, FollowsXdgStateHomeThenHome) {
  const char* savedXdg = std::getenv("XDG_STATE_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied before the first setenv, which may invalidate what getenv returned. Afterwards the old
  // pointers serve only to tell unset from empty.
  const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
  setenv("XDG_STATE_HOME", "/state", 1);
  EXPECT_EQ(app::stateFolder(), fs::path("/state/campaign"));
  setenv("XDG_STATE_HOME", "", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(app::stateFolder(), fs::path("/home/p/.local/state/campaign"));
  savedXdg ? setenv("XDG_STATE_HOME", xdg.c_str(), 1) : unsetenv("XDG_STATE_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}
