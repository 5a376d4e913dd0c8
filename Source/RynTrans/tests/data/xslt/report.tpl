<?xml version="1.0"?>
<template xmlns="http://www.corvane.example/formwright/ns/template"/>
