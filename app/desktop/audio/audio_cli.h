#pragma once
// The desktop's sound options on its command line.
#include <CLI/CLI.hpp>
#include <map>

#include "cli_checks.h"
#include "desktop_audio.h"

namespace desktop {

inline void addAudioOptions(CLI::App& app, DesktopAudioOptions& o) {
  app.add_flag(
      "--no-sound", [&o](std::int64_t) { o.enabled = false; }, "play without sound");
  // Rendered by frame count, a capture needs a timed run.
  app.add_option("--sound-out", o.captureFile,
                 "with --frames: mix the sound into this WAV\nfile instead of playing it")
      ->option_text("FILE")
      ->needs(app.get_option("--frames"))
      ->check(cli_checks::notEmpty("a file name"));
  static const std::map<std::string, HrtfMode> modes(std::begin(kHrtfModes), std::end(kHrtfModes));
  app.add_option("--hrtf", o.hrtf,
                 "head-related filtering for headphones: auto,\non or off (default: the settings', "
                 "auto at first)")
      ->option_text("MODE")
      ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case));
}

}  // namespace desktop
