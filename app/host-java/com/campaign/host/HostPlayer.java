package com.campaign.host;

/**
 * Keeps the current host activity where the game's bridge looks it up at every call, the way a
 * phone's player class keeps its activity in a static field. Tests put another activity here, or
 * none, to see that nothing on the game's side holds on to an old one.
 */
public final class HostPlayer {
  public static Object currentActivity;

  private HostPlayer() {}
}
