package com.campaign.host;

/**
 * One game engine's message queue as Java reaches it: a message to a named scene object, queued
 * by that engine and delivered on its game thread between frames. Only the game's bridge makes
 * these, one for each engine it serves, and hands it to the activity it calls; the activity
 * reports through the one it was handed. Once its engine is gone, a message is dropped (the game
 * logs it) rather than delivered anywhere else.
 */
public final class EngineMessages {
  private final long engine;

  private EngineMessages(long engine) {
    this.engine = engine;
  }

  /** Queues `methodName(argument)` for the scene object named `objectName`. */
  public void sendMessage(String objectName, String methodName, String argument) {
    post(engine, objectName, methodName, argument);
  }

  private static native void post(
      long engine, String objectName, String methodName, String argument);
}
