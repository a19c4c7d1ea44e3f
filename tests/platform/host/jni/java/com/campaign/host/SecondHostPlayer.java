package com.campaign.host;

/** A second place for an activity, as a second game in the process would keep its own. */
public final class SecondHostPlayer {
  public static Object currentActivity;

  private SecondHostPlayer() {}
}
